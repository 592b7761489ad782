#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvek {

// One choice of an open-file dialog's filter: what the dialog shows, and the patterns of the
// files it then lists.
struct FilterEntry {
    std::string Description;
    std::vector<std::string> Patterns;
    friend bool operator==(const FilterEntry&, const FilterEntry&) = default;
};

// The choices of an open-file dialog's filter, "Description|*.A;*.B|Other|*.C", in order:
// {{"Description", {"*.A", "*.B"}}, {"Other", {"*.C"}}}. Empty patterns are left out; a last
// description without patterns is no choice.
std::vector<FilterEntry> ParseFilter(std::string_view filter);

// The patterns of all its choices, in order: {"*.A", "*.B", "*.C"}.
std::vector<std::string> FilterPatterns(std::string_view filter);

// Patterns as a filter writes them: "*.A;*.B".
std::string JoinPatterns(const std::vector<std::string>& patterns);

// Whether the file name (no folder) is one the filter's dialog lists: it matches one of the
// patterns, where "*" stands for any text and "?" for one character, letters in any case (the
// patterns are written in capitals; files on Linux rarely are).
bool MatchesFilter(std::string_view fileName, std::string_view filter);

// Files dropped on a list, sorted as its Browse dialog would: the files it would list, and a
// line naming each one it would not, with why.
struct DropSort {
    std::vector<std::string> Taken;
    std::vector<std::string> Refused;  // "<path>: <why>"
};
DropSort SortDroppedFiles(const std::vector<std::string>& paths, std::string_view filter);

}  // namespace morvek
