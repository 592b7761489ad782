/*
 * Decides which files a dialog's filter text admits, and sorts dropped paths by that. ParseFilter
 * cuts the text into choices, FilterPatterns flattens them, and MatchesFilter tries the patterns
 * on a bare file name until one fits. No state is kept: the text is parsed anew for each question.
 */
#include "ui/common/file_filter.h"

#include <iterator>

#include "base/files.h"
#include "base/path.h"
#include "base/text.h"

namespace morvek {

namespace {

// Wildcard match with backtracking to the last star: linear in practice, never exponential.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
    size_t n = 0;
    size_t p = 0;
    size_t starAt = std::string_view::npos;
    size_t resumeAt = 0;
    while (n < name.size()) {
        // The star is tested before the literal comparison, so it stays a wildcard even where the
        // name itself holds a "*".
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            // Lets the last star swallow one more character and tries again behind it. With
            // "*.AVI" and "a.b.avi", the first "." matches but "b" does not fit "A", so the star
            // grows until it covers "a.b".
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // The name is used up; stars left over may stand for nothing.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

std::vector<FilterEntry> ParseFilter(std::string_view filter) {
    const auto parts = Split(filter, '|');
    std::vector<FilterEntry> entries;
    // Description and patterns alternate.
    for (size_t i = 1; i < parts.size(); i += 2) {
        // Counting from 1 in steps of 2 means an unpaired last description is never reached.
        FilterEntry& entry = entries.emplace_back();
        entry.Description = parts[i - 1];
        for (const auto pattern : Split(parts[i], ';')) {
            if (!pattern.empty()) {
                entry.Patterns.emplace_back(pattern);
            }
        }
    }
    return entries;
}

std::vector<std::string> FilterPatterns(std::string_view filter) {
    std::vector<std::string> patterns;
    // The entries are a temporary that lives as long as the loop, so their strings can be moved
    // out.
    for (auto& entry : ParseFilter(filter)) {
        patterns.insert(patterns.end(), std::make_move_iterator(entry.Patterns.begin()),
                        std::make_move_iterator(entry.Patterns.end()));
    }
    return patterns;
}

std::string JoinPatterns(const std::vector<std::string>& patterns) {
    std::string joined;
    for (const auto& pattern : patterns) {
        joined += (joined.empty() ? "" : ";") + pattern;
    }
    return joined;
}

bool MatchesFilter(std::string_view fileName, std::string_view filter) {
    for (const auto& pattern : FilterPatterns(filter)) {
        if (MatchesPattern(fileName, pattern)) {
            return true;
        }
    }
    return false;
}

DropSort SortDroppedFiles(const std::vector<std::string>& paths, std::string_view filter) {
    DropSort sort;
    for (const auto& path : paths) {
        // Folders are asked about first, so that they get a reason of their own.
        if (DirectoryExists(path)) {
            sort.Refused.push_back(path + ": a folder");
        } else if (!FileExists(path)) {
            sort.Refused.push_back(path + ": not a file");
        } else if (!MatchesFilter(ExtractFileName(path), filter)) {
            sort.Refused.push_back(path + ": not one of " + JoinPatterns(FilterPatterns(filter)));
        } else {
            sort.Taken.push_back(path);
        }
    }
    return sort;
}

}  // namespace morvek
