#include <windows.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "base/errors.h"
#include "base/files.h"
#include "base/handle_win32.h"
#include "base/path.h"
#include "base/windows_error.h"

namespace morvek {

namespace {

const char* const kCannotCreate = "Datei kann nicht erstellt werden:";

bool WriteAll(HANDLE file, std::string_view content) {
    const char* data = content.data();
    size_t left = content.size();
    while (left > 0) {
        const DWORD want = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!::WriteFile(file, data, want, &written, nullptr)) {
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Collects small pieces into blocks and writes them; a large piece goes out as it is. After the
// first failed write it only remembers the error.
class BlockWriter {
  public:
    explicit BlockWriter(HANDLE file) : file_(file) { block_.reserve(kBlockSize); }

    void Put(std::string_view piece) {
        if (error_ != 0) {
            return;
        }
        if (block_.size() + piece.size() <= kBlockSize) {
            block_.append(piece);
            return;
        }
        Flush();
        if (piece.size() < kBlockSize) {
            block_.append(piece);
        } else if (error_ == 0 && !WriteAll(file_, piece)) {
            error_ = ::GetLastError();
        }
    }

    // 0, or the error of the first failed write.
    DWORD Finish() {
        Flush();
        return error_;
    }

  private:
    static constexpr size_t kBlockSize = 1 << 16;

    void Flush() {
        if (error_ == 0 && !block_.empty() && !WriteAll(file_, block_)) {
            error_ = ::GetLastError();
        }
        block_.clear();
    }

    HANDLE file_;
    DWORD error_ = 0;
    std::string block_;
};

// A fresh file in `folder` under a short name (8.3, so that any folder that takes the target's
// name takes it), written straight through to the disk.
HANDLE CreateTemporary(const std::string& folder, std::string& name) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char digits[5];
        std::snprintf(digits, sizeof digits, "%04x", static_cast<unsigned>(random() & 0xFFFF));
        name = folder + "~mvk" + digits + ".tmp";
        const HANDLE file =
            ::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// Reads what is left in `file`; nothing when it cannot be read.
std::optional<std::string> ReadRest(HANDLE file) {
    std::string content;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            return std::nullopt;
        }
        if (got == 0) {
            return content;
        }
        content.append(buffer, got);
    }
}

// Writes `content` over the file from its start, cuts it there and flushes it to the device: 0, or
// the error of the first step that failed.
DWORD Overwrite(HANDLE file, std::string_view content) {
    const LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !WriteAll(file, content) ||
        !::SetEndOfFile(file) || !::FlushFileBuffers(file)) {
        return ::GetLastError();
    }
    return 0;
}

// The fallback where no file may be made beside the target but the target may be written: its own
// bytes are overwritten, which keeps its attributes and security. The content is made whole first
// and room for it reserved before the first old byte changes, so a failing producer or a full disk
// leave the old file as it was. A failure after that puts the old bytes back where the file could
// be read.
void WriteInPlace(const std::string& path, const std::function<void(const ByteSink&)>& produce) {
    std::string content;
    produce([&content](std::string_view piece) { content.append(piece); });

    const auto open = [&path](DWORD access) {
        return ::CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_FLAG_WRITE_THROUGH, nullptr);
    };
    HANDLE raw = open(GENERIC_READ | GENERIC_WRITE);
    if (raw == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
        raw = open(GENERIC_WRITE);
    }
    Handle file(raw);
    if (!file.valid()) {
        throw FileError(kCannotCreate, path, LastWindowsErrorText());
    }
    const std::optional<std::string> old = ReadRest(file.get());
    FILE_ALLOCATION_INFO room{};
    room.AllocationSize.QuadPart = static_cast<LONGLONG>(content.size());
    // Not every file system reserves room; those that cannot say so and are written as they are.
    if (!::SetFileInformationByHandle(file.get(), FileAllocationInfo, &room, sizeof room) &&
        ::GetLastError() == ERROR_DISK_FULL) {
        throw FileError(kCannotCreate, path, WindowsErrorText(ERROR_DISK_FULL));
    }
    DWORD failure = Overwrite(file.get(), content);
    if (failure == 0 && !file.Close()) {
        failure = ::GetLastError();
    }
    if (failure != 0) {
        if (old && file.valid()) {
            Overwrite(file.get(), *old);
        }
        throw FileError(kCannotCreate, path, WindowsErrorText(failure));
    }
}

}  // namespace

void WriteFileSafely(const std::string& path, std::string_view content) {
    WriteFileSafely(path, [content](const ByteSink& sink) { sink(content); });
}

void WriteFileSafely(const std::string& path, const std::function<void(const ByteSink&)>& produce) {
    if (path.empty()) {
        throw FileError(kCannotCreate, path, WindowsErrorText(ERROR_PATH_NOT_FOUND));
    }
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    const bool existed = attributes != INVALID_FILE_ATTRIBUTES;
    if (existed) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
            (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            throw FileError(kCannotCreate, path, WindowsErrorText(ERROR_ACCESS_DENIED));
        }
        // A file the user may not write, or one that another program holds locked, is refused
        // before anything is written.
        Handle probe(::CreateFileA(path.c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
        if (!probe.valid()) {
            throw FileError(kCannotCreate, path, LastWindowsErrorText());
        }
    } else if (const DWORD error = ::GetLastError();
               error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
        throw FileError(kCannotCreate, path, WindowsErrorText(error));
    }

    std::string temp;
    Handle file(CreateTemporary(ExtractFilePath(path), temp));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        // A folder that may not be written, holding a file that may: the file is written in place.
        if (existed && error == ERROR_ACCESS_DENIED) {
            WriteInPlace(path, produce);
            return;
        }
        throw FileError(kCannotCreate, path, WindowsErrorText(error));
    }
    BlockWriter writer(file.get());
    try {
        produce([&writer](std::string_view piece) { writer.Put(piece); });
    } catch (...) {
        file.Close();
        ::DeleteFileA(temp.c_str());
        throw;
    }
    DWORD failure = writer.Finish();
    if (failure == 0 && !::FlushFileBuffers(file.get())) {
        failure = ::GetLastError();
    }
    if (failure == 0 && !file.Close()) {
        failure = ::GetLastError();
    }
    file.Close();
    if (failure == 0) {
        // The new file takes the old one's attributes, and with ReplaceFile its security and
        // creation time as well; the move is the fallback where ReplaceFile is not supported.
        const DWORD kept = existed ? attributes & ~FILE_ATTRIBUTE_NORMAL : 0;
        ::SetFileAttributesA(temp.c_str(), kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept);
        const bool replaced =
            (existed && ::ReplaceFileA(path.c_str(), temp.c_str(), nullptr,
                                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
            ::MoveFileExA(temp.c_str(), path.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!replaced) {
            failure = ::GetLastError();
        }
    }
    if (failure != 0) {
        ::DeleteFileA(temp.c_str());
        throw FileError(kCannotCreate, path, WindowsErrorText(failure));
    }
}

}  // namespace morvek
