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

std::vector<std::string> SelectedFiles(std::string_view buffer) {
    std::vector<std::string> parts;
    while (!buffer.empty() && buffer.front() != '\0') {
        const size_t end = buffer.find('\0');
        parts.emplace_back(buffer.substr(0, end));
        buffer.remove_prefix(end == std::string_view::npos ? buffer.size() : end + 1);
    }
    if (parts.size() <= 1) {
        return parts;
    }
    std::string folder = parts.front();
    if (folder.back() != '\\') {
        folder += '\\';
    }
    std::vector<std::string> files;
    for (size_t i = 1; i < parts.size(); ++i) {
        files.push_back(folder + parts[i]);
    }
    return files;
}

}  // namespace morvek
