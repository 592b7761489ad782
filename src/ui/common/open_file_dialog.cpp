/*
 * Translates between filter or path strings and the zero-separated buffers of the system's
 * open-file dialog: DialogFilter prepares what goes in, SelectedFiles takes apart what comes out.
 * One template serves both character widths.
 */
#include "ui/common/open_file_dialog.h"

#include "ui/common/file_filter.h"

namespace morvek {

std::string DialogFilter(std::string_view filter) {
    std::string result;
    for (const FilterEntry& entry : ParseFilter(filter)) {
        result += entry.Description;
        result.push_back('\0');
        result += JoinPatterns(entry.Patterns);
        result.push_back('\0');
    }
    // The list ends with two zero bytes, also when it holds no choice.
    if (result.empty()) {
        result.push_back('\0');
    }
    result.push_back('\0');
    return result;
}

namespace {

template <typename Char>
std::vector<std::basic_string<Char>> Selected(std::basic_string_view<Char> buffer) {
    using String = std::basic_string<Char>;
    std::vector<String> parts;
    while (!buffer.empty() && buffer.front() != Char('\0')) {
        const size_t end = buffer.find(Char('\0'));
        parts.emplace_back(buffer.substr(0, end));
        // Without a closing zero the rest of the buffer is the last name, and emptying it ends the
        // loop.
        buffer.remove_prefix(end == std::basic_string_view<Char>::npos ? buffer.size() : end + 1);
    }
    if (parts.size() <= 1) {
        return parts;
    }
    String folder = parts.front();
    // A drive root such as "C:\" already ends in a backslash and gets no second one. The folder is
    // never empty, since the loop above stops at an empty name.
    if (folder.back() != Char('\\')) {
        folder += Char('\\');
    }
    std::vector<String> files;
    for (size_t i = 1; i < parts.size(); ++i) {
        files.push_back(folder + parts[i]);
    }
    return files;
}

}  // namespace

std::vector<std::string> SelectedFiles(std::string_view buffer) {
    return Selected(buffer);
}

std::vector<std::wstring> SelectedFiles(std::wstring_view buffer) {
    return Selected(buffer);
}

}  // namespace morvek
