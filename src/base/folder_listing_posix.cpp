/*
 * Walks a folder with readdir and keeps the names whose start and end match, ignoring ASCII case.
 */
#include <dirent.h>

#include "base/folder_listing.h"
#include "base/text.h"

namespace morvek {

std::vector<std::string> ListMatching(const std::string& folder, std::string_view prefix,
                                      std::string_view suffix) {
    std::vector<std::string> names;
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        // Prefix and suffix may not overlap: "ab" and "bc" need four characters, so "abc" does not
        // match. This also keeps the subtraction below from wrapping.
        if (name.size() >= prefix.size() + suffix.size() &&
            EqualsIgnoringAsciiCase(name.substr(0, prefix.size()), prefix) &&
            EqualsIgnoringAsciiCase(name.substr(name.size() - suffix.size()), suffix)) {
            names.emplace_back(name);
        }
    }
    ::closedir(listing);
    return names;
}

}  // namespace morvek
