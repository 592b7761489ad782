#include "runner/short_name.h"

#include <windows.h>

#include <vector>

namespace morvek {

std::optional<std::string> ShortPathName(const std::string& /*program*/, const std::string& path,
                                         const std::function<void()>& /*whileWaiting*/) {
    // A volume without short names gives the long name back unchanged; the caller sees it for
    // what it is.
    const DWORD size = ::GetShortPathNameA(path.c_str(), nullptr, 0);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<char> buffer(size);
    const DWORD length = ::GetShortPathNameA(path.c_str(), buffer.data(), size);
    if (length == 0 || length >= size) {
        return std::nullopt;
    }
    return std::string(buffer.data(), length);
}

bool WindowsProgramsRead(std::string_view /*text*/) {
    return true;
}

bool GivesShortNames(const std::string& /*program*/) {
    return true;
}

}  // namespace morvek
