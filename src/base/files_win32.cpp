#include <windows.h>
// windows.h names its own DeleteFile after the A or W function.
#undef DeleteFile

#include <cstdint>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/files.h"
#include "base/handle_win32.h"
#include "base/path.h"
#include "base/windows_error.h"

namespace morvek {

namespace {

const char* const kCannotOpen = "Datei kann nicht geöffnet werden:";

}  // namespace

// The rule of the Windows file functions this program was written against: a file counts when
// its time of last change, read as local time, is a date from 1980 to 2107 (the range of a DOS
// date); a folder never counts.
bool FileExists(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() || !::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    FILETIME local{};
    SYSTEMTIME date{};
    return ::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) &&
           ::FileTimeToSystemTime(&local, &date) && date.wYear >= 1980 && date.wYear <= 2107;
}

std::optional<FileVersion> VersionOfFile(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() || !::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    const auto join = [](DWORD high, DWORD low) {
        return (static_cast<std::uint64_t>(high) << 32) | low;
    };
    return FileVersion{join(data.nFileSizeHigh, data.nFileSizeLow),
                       static_cast<std::int64_t>(join(data.ftLastWriteTime.dwHighDateTime,
                                                      data.ftLastWriteTime.dwLowDateTime)),
                       0, 0};
}

bool DirectoryExists(const std::string& path) {
    const DWORD attributes =
        path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string ReadFileBytes(const std::string& path) {
    Handle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) {
        throw FileError(kCannotOpen, path, LastWindowsErrorText());
    }
    std::string content;
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
        // A 32-bit program holds no string of 2 GiB or more.
        if (static_cast<std::uint64_t>(size.QuadPart) > content.max_size()) {
            throw FileError(kCannotOpen, path,
                            "the file is too large for a 32-bit program to read (" +
                                std::to_string(size.QuadPart) + " bytes)");
        }
        content.reserve(static_cast<size_t>(size.QuadPart));
    }
    std::vector<char> buffer(65536);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                        nullptr)) {
            throw FileError(kCannotOpen, path, LastWindowsErrorText());
        }
        if (got == 0) {
            break;
        }
        content.append(buffer.data(), got);
    }
    return content;
}

bool DeleteFile(const std::string& path) {
    return !path.empty() && ::DeleteFileA(path.c_str());
}

std::string ExecutableFolder() {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return ".\\";
        }
        if (length < buffer.size()) {
            return ExtractFilePath(std::string(buffer.data(), length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string AbsolutePath(const std::string& path) {
    // A name from a drive's root or current folder ("\film.avs", "C:film.avs") is left to the
    // file functions, as the child process shares this one's drives.
    if (path.empty() || IsAbsolutePath(path)) {
        return path;
    }
    const DWORD size = ::GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return path;
    }
    std::vector<char> buffer(size);
    const DWORD length = ::GetFullPathNameA(path.c_str(), size, buffer.data(), nullptr);
    if (length == 0 || length >= size) {
        return path;
    }
    return std::string(buffer.data(), length);
}

}  // namespace morvek
