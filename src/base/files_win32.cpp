#include <windows.h>
// windows.h names its own DeleteFile after the A or W function.
#undef DeleteFile

#include <random>
#include <vector>

#include "base/errors.h"
#include "base/files.h"
#include "base/path.h"
#include "base/windows_error.h"

namespace morvek {

namespace {

const char* const kCannotCreate = "Datei kann nicht erstellt werden:";
const char* const kCannotOpen = "Datei kann nicht geöffnet werden:";

// Closes the handle when it goes out of scope.
class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool Close() {
        const bool closed = !valid() || ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

  private:
    HANDLE handle_;
};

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

// A fresh file in `folder` under a short name (8.3, so that any folder that takes a file at all
// takes it), created for writing straight through to the disk.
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
        throw FileError(kCannotCreate, path, LastWindowsErrorText());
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
        // The new file takes the old one's attributes (and, with ReplaceFile, its security and
        // creation time); the move is the fallback where ReplaceFile is not supported.
        const DWORD kept = existed ? attributes & ~FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_NORMAL;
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

}  // namespace morvek
