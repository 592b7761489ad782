#include "ui/win32/open_file_dialog.h"

#include <cstring>

namespace morvek {

std::string DialogFilter(std::string_view filter) {
    std::string result(filter);
    for (char& c : result) {
        if (c == '|') {
            c = '\0';
        }
    }
    // Each entry ends with a zero byte and the list with one more.
    result.push_back('\0');
    result.push_back('\0');
    return result;
}

std::vector<std::string> SelectedFiles(const char* buffer) {
    std::vector<std::string> parts;
    for (const char* part = buffer; *part != '\0'; part += std::strlen(part) + 1) {
        parts.emplace_back(part);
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
