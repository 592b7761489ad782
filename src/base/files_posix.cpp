/*
 * Answers questions about files, reads them whole, deletes them and works out paths, all through
 * POSIX calls. The functions share no state, and the queries follow links because they use stat.
 * Reading throws FileError, while the others report failure through their result or fall back to a
 * usable path.
 */
#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "base/errors.h"
#include "base/fd_posix.h"
#include "base/path.h"

namespace morvek {

namespace {

const char* const kCannotOpen = "Datei kann nicht geöffnet werden:";

}  // namespace

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<FileVersion> VersionOfFile(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    // Seconds and nanoseconds become one number: 1 s and 500 ns give 1'000'000'500. The seconds
    // are widened to 64 bits before the multiplication, as the product would overflow 32.
    constexpr std::int64_t kNano = 1'000'000'000;
    return FileVersion{static_cast<std::uint64_t>(st.st_size),
                       static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNano + st.st_mtim.tv_nsec,
                       static_cast<std::int64_t>(st.st_ctim.tv_sec) * kNano + st.st_ctim.tv_nsec,
                       static_cast<std::uint64_t>(st.st_ino)};
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ReadFileBytes(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        throw FileError(kCannotOpen, path, errno);
    }
    struct stat st {};
    // A folder can be opened for reading, so it is turned down here, before the first read.
    if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) {
        throw FileError(kCannotOpen, path, EISDIR);
    }
    std::string content;
    // Only a hint for the memory to reserve; the end of the file is where read() gives 0.
    if (st.st_size > 0) {
        content.reserve(static_cast<size_t>(st.st_size));
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError(kCannotOpen, path, errno);
        }
        if (got == 0) {
            break;
        }
        content.append(buffer, static_cast<size_t>(got));
    }
    return content;
}

bool DeleteFile(const std::string& path) {
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

std::string ExecutableFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return "./";
    }
    // readlink adds no terminating zero, so the length bounds the text.
    return ExtractFilePath(std::string(buffer.data(), static_cast<size_t>(length)));
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || IsAbsolutePath(path)) {
        return path;
    }
    std::vector<char> buffer(PATH_MAX + 1);
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        return path;
    }
    std::string folder(buffer.data());
    // The root folder already ends with its separator: "/" stays as it is, while "/home" becomes
    // "/home/" before the name is added.
    if (folder.back() != '/') {
        folder.push_back('/');
    }
    return folder + path;
}

}  // namespace morvek
