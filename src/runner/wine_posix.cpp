/*
 * Tells whether a file is a Windows program and whether it is a 32-bit one, finds the Wine loader,
 * and rewrites a Unix path as the Windows path a program under Wine can open. The tests read a few
 * header bytes and run nothing; a file that cannot be read counts as no Windows program.
 */
#include "runner/wine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace morvek {

bool IsWindowsProgram(const std::string& path) {
    struct stat info {};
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
    // The length check comes first, so a file of one byte or none is refused.
    return read == sizeof magic && magic[0] == 'M' && magic[1] == 'Z';
}

bool Is32BitWindowsProgram(const std::string& path) {
    if (!IsWindowsProgram(path)) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    // The DOS header's last field gives where the PE header starts: its signature, the 20-byte
    // file header, then the optional header, whose first two bytes tell PE32 from PE32+.
    const auto readAt = [file](long offset, unsigned char* bytes, size_t count) {
        return std::fseek(file, offset, SEEK_SET) == 0 &&
               std::fread(bytes, 1, count, file) == count;
    };
    unsigned char lfanew[4] = {};
    unsigned char header[26] = {};
    bool pe32 = false;
    if (readAt(0x3C, lfanew, sizeof lfanew)) {
        // The offset is stored low byte first: the bytes 80 00 00 00 (hex) give 128.
        const unsigned long start = lfanew[0] | (lfanew[1] << 8) | (lfanew[2] << 16) |
                                    (static_cast<unsigned long>(lfanew[3]) << 24);
        // The upper bound keeps the cast to long positive where long has 32 bits. The 26 bytes
        // read are the signature (4), the file header (20) and the optional header's magic (2),
        // which is 0x010B for PE32, low byte first.
        pe32 = start <= 0x10000000 && readAt(static_cast<long>(start), header, sizeof header) &&
               header[0] == 'P' && header[1] == 'E' && header[2] == 0 && header[3] == 0 &&
               header[24] == 0x0B && header[25] == 0x01;
    }
    std::fclose(file);
    return pe32;
}

namespace {

// Follows links and asks for execute permission for this process's real user; a folder fails the
// regular file test although it may carry the same permission.
bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> FindWineLoader(const std::string& searchPath) {
    // All folders are searched for "wine" before any is searched for "wine64".
    for (const char* name : {"wine", "wine64"}) {
        std::string_view rest = searchPath;
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
            if (folder.empty()) {
                continue;
            }
            std::string candidate(folder);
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

std::optional<std::string> PathUnderWine(const std::string& path, const std::string& drive) {
    // A relative path has no place on the drive of the root folder.
    if (path.empty() || path[0] != '/') {
        return std::nullopt;
    }
    std::string windows = drive;
    for (const char c : path) {
        // strchr also finds the terminating zero of its list, so a path with a zero byte inside is
        // refused too.
        if (std::strchr("\\:*?\"<>|", c) != nullptr) {
            return std::nullopt;
        }
        windows += c == '/' ? '\\' : c;
    }
    return windows;
}

}  // namespace morvek
