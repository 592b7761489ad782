#include <dirent.h>

#include "base/folder_listing.h"

namespace morvek {

namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<std::string> ListMatching(const std::string& folder, std::string_view prefix,
                                      std::string_view suffix) {
    std::vector<std::string> names;
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.size() >= prefix.size() + suffix.size() &&
            EqualIgnoringCase(name.substr(0, prefix.size()), prefix) &&
            EqualIgnoringCase(name.substr(name.size() - suffix.size()), suffix)) {
            names.emplace_back(name);
        }
    }
    ::closedir(listing);
    return names;
}

}  // namespace morvek
