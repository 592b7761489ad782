/*
 * Recognizes Windows executables by their first two bytes and searches a PATH-like list of folders
 * for a Wine loader that can be executed.
 */
#include "runner/wine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace morvek {

bool IsWindowsProgram(const std::string& path) {
    struct stat info {};
    // Checked before opening, because fopen on a named pipe would wait for a writer.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char magic[2] = {};
    const size_t read = std::fread(magic, 1, sizeof magic, file);
    std::fclose(file);
    return read == sizeof magic && magic[0] == 'M' && magic[1] == 'Z';
}

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> FindWineLoader(const std::string& searchPath) {
    // The name is the outer loop, so a "wine" in the last folder wins over a "wine64" in the
    // first.
    for (const char* name : {"wine", "wine64"}) {
        std::string_view rest = searchPath;
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            // The last folder has no colon after it; `rest` then becomes empty and ends the loop.
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
            if (folder.empty()) {
                continue;
            }
            std::string candidate(folder);
            // Both "/usr/bin" and "/usr/bin/" lead to "/usr/bin/wine".
            if (candidate.back() != '/') {
                candidate.push_back('/');
            }
            candidate += name;
            if (IsExecutableFile(candidate)) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> FindWineLoader() {
    const char* path = std::getenv("PATH");
    return FindWineLoader(path != nullptr ? path : "/bin:/usr/bin");
}

}  // namespace morvek
