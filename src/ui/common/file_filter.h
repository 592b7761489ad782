#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvek {

// The patterns of an open-file dialog's filter, "Description|*.A;*.B|Other|*.C", in order:
// {"*.A", "*.B", "*.C"}.
std::vector<std::string> FilterPatterns(std::string_view filter);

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
