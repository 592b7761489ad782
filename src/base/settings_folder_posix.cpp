#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/errors.h"
#include "base/path.h"
#include "base/settings_folder.h"

namespace morvek {

std::string UserSettingsFolder() {
    // A relative XDG_CONFIG_HOME is invalid by the base directory rules and is ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return std::string(config) + "/morvek/";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.config/morvek/";
    }
    return {};
}

void TryWritingIn(const std::string& folder) {
    const std::string probe = folder + ".morvek-write-test-" + std::to_string(::getpid());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw FileError("In den Ordner kann nicht geschrieben werden:", folder, errno);
    }
    ::close(fd);
    ::unlink(probe.c_str());
}

void MakeFolders(const std::string& folder) {
    // Each folder on the way, from the top: mkdir makes only the last part of a path.
    for (const std::string& part : FoldersOnTheWay(folder, PathStyle::Posix)) {
        if (::mkdir(part.c_str(), 0700) == 0 || errno == EEXIST) {
            continue;
        }
        // A folder on the way that is there, though the user may not make it again.
        const int error = errno;
        struct stat st {};
        if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            throw FileError("Ordner kann nicht angelegt werden:", part + "/", error);
        }
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        throw FileError("Ordner kann nicht angelegt werden:", folder, errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        throw FileError("Ordner kann nicht angelegt werden:", folder, ENOTDIR);
    }
}

}  // namespace morvek
