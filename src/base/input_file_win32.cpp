/*
 * Reads a Windows file or pipe through one handle, which the constructor opens and the destructor
 * closes. A failed open does not throw: it leaves INVALID_HANDLE_VALUE in the handle and the
 * system's text in failure_, and IsOpen() tells the two states apart. Read() goes on from the file
 * pointer, while ReadAt() takes its own offset and then restores that pointer, so a caller can mix
 * them in sequence.
 */
#include <windows.h>

#include "base/input_file.h"
#include "base/windows_error.h"

namespace morvek {

namespace {

HANDLE Handle(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

InputFile::InputFile(const std::string& path)
    : handle_(reinterpret_cast<intptr_t>(::CreateFileA(
          path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))) {
    // The text is fetched at once, because a later system call may overwrite the thread's last
    // error.
    if (!IsOpen()) {
        failure_ = LastWindowsErrorText();
    }
}

InputFile::~InputFile() {
    if (IsOpen()) {
        ::CloseHandle(Handle(handle_));
    }
}

bool InputFile::IsOpen() const {
    return Handle(handle_) != INVALID_HANDLE_VALUE;
}

bool InputFile::IsRegularFile() const {
    BY_HANDLE_FILE_INFORMATION info{};
    return IsOpen() && ::GetFileType(Handle(handle_)) == FILE_TYPE_DISK &&
           ::GetFileInformationByHandle(Handle(handle_), &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// An empty file, a closed handle and a failed query all give 0.
uint64_t InputFile::Size() const {
    LARGE_INTEGER size{};
    return IsOpen() && ::GetFileSizeEx(Handle(handle_), &size) && size.QuadPart > 0
               ? static_cast<uint64_t>(size.QuadPart)
               : 0;
}

std::optional<size_t> InputFile::Read(char* out, size_t count) {
    DWORD got = 0;
    const DWORD want = count > MAXDWORD ? MAXDWORD : static_cast<DWORD>(count);
    if (!::ReadFile(Handle(handle_), out, want, &got, nullptr)) {
        // The far end of a pipe closing is its end, not a failure.
        if (::GetLastError() == ERROR_BROKEN_PIPE) {
            return 0;
        }
        failure_ = LastWindowsErrorText();
        return std::nullopt;
    }
    return got;
}

size_t InputFile::ReadAt(uint64_t offset, char* out, size_t count) {
    // A read at a given offset moves the file pointer, so Read's place is kept and put back.
    LARGE_INTEGER here{};
    const LARGE_INTEGER zero{};
    const bool kept = ::SetFilePointerEx(Handle(handle_), zero, &here, FILE_CURRENT);
    size_t done = 0;
    while (done < count) {
        OVERLAPPED at{};
        // The 64-bit offset is split into halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
        at.Offset = static_cast<DWORD>(offset + done);
        at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
        const size_t left = count - done;
        const DWORD want = left > MAXDWORD ? MAXDWORD : static_cast<DWORD>(left);
        DWORD got = 0;
        // An error and the end of the file both end the loop, so the caller sees only a short
        // count and failure_ stays as it was.
        if (!::ReadFile(Handle(handle_), out + done, want, &got, &at) || got == 0) {
            break;
        }
        done += got;
    }
    if (kept) {
        ::SetFilePointerEx(Handle(handle_), here, nullptr, FILE_BEGIN);
    }
    return done;
}

}  // namespace morvek
