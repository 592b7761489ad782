/*
 * Lets the system match the pattern and collects the names it finds, in its order; a failed search
 * gives an empty list.
 */
#include <windows.h>

#include "base/folder_listing.h"

namespace morvek {

std::vector<std::string> ListMatching(const std::string& folder, std::string_view prefix,
                                      std::string_view suffix) {
    std::vector<std::string> names;
    const std::string pattern = folder + std::string(prefix) + "*" + std::string(suffix);
    WIN32_FIND_DATAA entry{};
    const HANDLE listing = ::FindFirstFileA(pattern.c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE) {
        return names;
    }
    // FindFirstFileA has already filled in the first entry, so it is stored before the next is
    // asked for.
    do {
        names.emplace_back(entry.cFileName);
    } while (::FindNextFileA(listing, &entry));
    ::FindClose(listing);
    return names;
}

}  // namespace morvek
