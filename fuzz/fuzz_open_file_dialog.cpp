// The open-file dialog's texts. The first byte chooses:
// even: the rest is the dialog's selection buffer, as it is, without any closing zero bytes of
//   its own: reading never passes its end, and gives one path, or the folder joined with each
//   name in order.
// odd: a filter and a file name (NUL-separated): its choices are the pairs of a description and
//   the non-empty patterns of the field after it; its patterns are those of every second field;
//   the system's form of the filter holds each choice's description and patterns (joined by ";"),
//   each ended by a zero byte, and one more; a name matches the filter exactly when a reference
//   matcher (letters in any case, * any text, ? one character) matches it to one of them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "fuzz_desktop.h"
#include "ui/common/file_filter.h"
#include "ui/common/open_file_dialog.h"

namespace {

using morvek::AsciiUpper;
using morvek::fuzz::Fail;

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (;;) {
        const size_t end = text.find(separator);
        parts.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(end + 1);
    }
}

// Whether name[n..] matches pattern[p..], by a table over both suffixes.
bool Matches(std::string_view name, std::string_view pattern) {
    std::vector<std::vector<char>> match(pattern.size() + 1, std::vector<char>(name.size() + 1, 0));
    match[pattern.size()][name.size()] = 1;
    for (size_t p = pattern.size(); p-- > 0;) {
        for (size_t n = name.size() + 1; n-- > 0;) {
            if (pattern[p] == '*') {
                match[p][n] = match[p + 1][n] || (n < name.size() && match[p][n + 1]);
            } else if (n < name.size() &&
                       (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(name[n]))) {
                match[p][n] = match[p + 1][n + 1];
            }
        }
    }
    return match[0][0] != 0;
}

void CheckSelection(std::string_view bytes) {
    // A copy of exactly these bytes, so that reading past them is caught.
    const std::unique_ptr<char[]> copy(new char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    const auto files = morvek::SelectedFiles(std::string_view(copy.get(), bytes.size()));

    std::vector<std::string> parts;
    for (const auto& part : Split(bytes, '\0')) {
        if (part.empty()) {
            break;
        }
        parts.push_back(part);
    }
    if (parts.size() <= 1) {
        if (files != parts) {
            Fail("one name is the whole path");
        }
        return;
    }
    const std::string folder = parts[0].ends_with('\\') ? parts[0] : parts[0] + "\\";
    if (files.size() != parts.size() - 1) {
        Fail("one path for each name after the folder");
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i] != folder + parts[i + 1]) {
            Fail("each path is the folder and a name", files[i]);
        }
    }
}

void CheckFilter(std::string_view filter, std::string_view name) {
    // The reference reading: descriptions and patterns alternate, empty patterns count for none.
    std::vector<morvek::FilterEntry> entries;
    std::vector<std::string> patterns;
    std::string system;
    const auto fields = Split(filter, '|');
    for (size_t i = 1; i < fields.size(); i += 2) {
        auto& entry = entries.emplace_back(morvek::FilterEntry{fields[i - 1], {}});
        std::string joined;
        for (const auto& pattern : Split(fields[i], ';')) {
            if (!pattern.empty()) {
                entry.Patterns.push_back(pattern);
                patterns.push_back(pattern);
                joined += (joined.empty() ? "" : ";") + pattern;
            }
        }
        system += entry.Description + '\0' + joined + '\0';
    }
    system += entries.empty() ? std::string(2, '\0') : std::string(1, '\0');
    if (morvek::ParseFilter(filter) != entries) {
        Fail("each choice is a description and the patterns of the field after it");
    }
    if (morvek::FilterPatterns(filter) != patterns) {
        Fail("the patterns are those of every second field");
    }
    if (morvek::DialogFilter(filter) != system) {
        Fail("the system's filter holds each choice's two fields, ended by a zero byte");
    }
    bool matches = false;
    for (const auto& pattern : patterns) {
        matches = matches || Matches(name, pattern);
    }
    if (morvek::MatchesFilter(name, filter) != matches) {
        Fail("a name matches the filter as the reference matcher has it", std::string(name));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        CheckSelection(rest);
    } else {
        const size_t split = rest.find('\0');
        CheckFilter(rest.substr(0, split),
                    split == std::string_view::npos ? std::string_view() : rest.substr(split + 1));
    }
    return 0;
}
