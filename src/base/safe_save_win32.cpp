// The safe save's file operations on Windows (safe_save_primitives.h).

#include <windows.h>

#include <cstdio>
#include <random>
#include <string>

#include "base/handle_win32.h"
#include "base/safe_save_primitives.h"
#include "base/windows_error.h"

namespace morvek {

namespace {

HANDLE Native(SaveFile file) {
    return reinterpret_cast<HANDLE>(file);
}

SaveFile Token(HANDLE handle) {
    return reinterpret_cast<SaveFile>(handle);
}

// Where a read or a write starts, for a handle opened without FILE_FLAG_OVERLAPPED.
OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// What sets a file apart from a plain file on a disk: a folder, a device, or a reparse point
// (a link or a mount point, whose target is not this file).
constexpr DWORD kNotPlain =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;

// A plain file on a disk: for the open handle, and for the name the handle was opened by.
bool IsPlainFile(HANDLE file, DWORD nameAttributes) {
    BY_HANDLE_FILE_INFORMATION information{};
    return (nameAttributes & kNotPlain) == 0 && ::GetFileType(file) == FILE_TYPE_DISK &&
           ::GetFileInformationByHandle(file, &information) &&
           (information.dwFileAttributes & kNotPlain) == 0;
}

}  // namespace

std::string SystemErrorText(SystemError error) {
    return WindowsErrorText(error);
}

bool SaveDenied(SystemError error) {
    return error == ERROR_ACCESS_DENIED;
}

extern "C" {

SystemError SafeSaveInspect(const std::string& path, SaveTarget& target) {
    if (path.empty()) {
        return ERROR_PATH_NOT_FOUND;
    }
    target.file = path;
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : error;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return ERROR_ACCESS_DENIED;
    }
    // A file the user may not write, or one that another program holds locked, is refused
    // before anything is written.
    const Handle probe(::CreateFileA(path.c_str(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr));
    if (!probe.valid()) {
        return ::GetLastError();
    }
    target.exists = true;
    target.regular = IsPlainFile(probe.get(), attributes);
    target.kept = attributes & ~FILE_ATTRIBUTE_NORMAL;
    return 0;
}

// The name is short (8.3), so that any folder that takes the target's name takes it, and the file
// is written straight through to the disk.
SystemError SafeSaveCreateTemporary(const std::string& folder, std::string& name, SaveFile& file) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char digits[5];
        std::snprintf(digits, sizeof digits, "%04x", static_cast<unsigned>(random() & 0xFFFF));
        name = folder + "~mvk" + digits + ".tmp";
        const HANDLE created =
            ::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (created != INVALID_HANDLE_VALUE) {
            file = Token(created);
            return 0;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) {
            return ::GetLastError();
        }
    }
    return ERROR_FILE_EXISTS;
}

SystemError SafeSaveOpenExisting(const SaveTarget& target, SaveFile& file) {
    // The reparse point itself rather than what it leads to, so that the check below sees it.
    const auto open = [&target](DWORD access) {
        return ::CreateFileA(target.file.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_FLAG_WRITE_THROUGH | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    };
    HANDLE opened = open(GENERIC_READ | GENERIC_WRITE);
    if (opened == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
        opened = open(GENERIC_WRITE);
    }
    if (opened == INVALID_HANDLE_VALUE) {
        return ::GetLastError();
    }
    const DWORD attributes = ::GetFileAttributesA(target.file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !IsPlainFile(opened, attributes)) {
        ::CloseHandle(opened);
        return ERROR_ACCESS_DENIED;
    }
    file = Token(opened);
    return 0;
}

SystemError SafeSaveRead(SaveFile file, std::uint64_t offset, char* data, size_t size,
                         size_t& got) {
    OVERLAPPED at = At(offset);
    DWORD read = 0;
    const DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    if (!::ReadFile(Native(file), data, want, &read, &at)) {
        // A read from a given offset reports the end of the file as an error.
        if (::GetLastError() != ERROR_HANDLE_EOF) {
            return ::GetLastError();
        }
        read = 0;
    }
    got = read;
    return 0;
}

SystemError SafeSaveWrite(SaveFile file, std::uint64_t offset, const char* data, size_t size,
                          size_t& written) {
    OVERLAPPED at = At(offset);
    DWORD wrote = 0;
    const DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    if (!::WriteFile(Native(file), data, want, &wrote, &at)) {
        return ::GetLastError();
    }
    if (wrote == 0) {
        return ERROR_DISK_FULL;
    }
    written = wrote;
    return 0;
}

SystemError SafeSaveReserve(SaveFile file, std::uint64_t size) {
    LARGE_INTEGER current{};
    if (!::GetFileSizeEx(Native(file), &current)) {
        return ::GetLastError();
    }
    // Only ever more: an allocation below the file's size would cut it before its bytes are
    // written.
    if (size <= static_cast<std::uint64_t>(current.QuadPart)) {
        return 0;
    }
    FILE_ALLOCATION_INFO room{};
    room.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    // Not every file system reserves room; those that cannot say so and are written as they are.
    if (!::SetFileInformationByHandle(Native(file), FileAllocationInfo, &room, sizeof room) &&
        ::GetLastError() == ERROR_DISK_FULL) {
        return ERROR_DISK_FULL;
    }
    return 0;
}

SystemError SafeSaveTruncate(SaveFile file, std::uint64_t size) {
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    if (!::SetFilePointerEx(Native(file), end, nullptr, FILE_BEGIN) ||
        !::SetEndOfFile(Native(file))) {
        return ::GetLastError();
    }
    return 0;
}

// The attributes of the old file, and without FILE_ATTRIBUTE_TEMPORARY for a new one. A file
// system that keeps no attributes does not fail the save.
SystemError SafeSaveKeep(SaveFile file, const SaveTarget& target) {
    constexpr DWORD kSettable = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE |
                                FILE_ATTRIBUTE_SYSTEM;
    const DWORD kept = target.kept & kSettable;
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept;
    ::SetFileInformationByHandle(Native(file), FileBasicInfo, &basic, sizeof basic);
    return 0;
}

SystemError SafeSaveFlush(SaveFile file) {
    return ::FlushFileBuffers(Native(file)) ? 0 : ::GetLastError();
}

SystemError SafeSaveClose(SaveFile file) {
    return ::CloseHandle(Native(file)) ? 0 : ::GetLastError();
}

// ReplaceFile also gives the new file the old one's security and creation time; the move is the
// fallback where ReplaceFile is not supported.
SystemError SafeSaveReplace(const std::string& temporary, const SaveTarget& target) {
    const bool replaced =
        (target.exists && ::ReplaceFileA(target.file.c_str(), temporary.c_str(), nullptr,
                                         REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
        ::MoveFileExA(temporary.c_str(), target.file.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    return replaced ? 0 : ::GetLastError();
}

void SafeSaveRemove(const std::string& temporary) {
    ::DeleteFileA(temporary.c_str());
}

}  // extern "C"

}  // namespace morvek
