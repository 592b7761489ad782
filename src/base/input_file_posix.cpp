/*
 * Reads a file through a descriptor held as an intptr_t, negative when opening failed. Read moves
 * the descriptor's own position, while ReadAt uses pread and leaves it alone, so the two can be
 * mixed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/input_file.h"

namespace morvek {

namespace {

int Fd(intptr_t handle) {
    return static_cast<int>(handle);
}

}  // namespace

// O_NONBLOCK lets a named pipe open without a writer; O_NOCTTY keeps a terminal from becoming the
// controlling one.
InputFile::InputFile(const std::string& path)
    : handle_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {
    if (handle_ < 0) {
        failure_ = std::strerror(errno);
    }
}

InputFile::~InputFile() {
    if (IsOpen()) {
        ::close(Fd(handle_));
    }
}

bool InputFile::IsOpen() const {
    return handle_ >= 0;
}

bool InputFile::IsRegularFile() const {
    struct stat st {};
    return IsOpen() && ::fstat(Fd(handle_), &st) == 0 && S_ISREG(st.st_mode);
}

uint64_t InputFile::Size() const {
    struct stat st {};
    return IsOpen() && ::fstat(Fd(handle_), &st) == 0 && st.st_size > 0
               ? static_cast<uint64_t>(st.st_size)
               : 0;
}

std::optional<size_t> InputFile::Read(char* out, size_t count) {
    for (;;) {
        const ssize_t got = ::read(Fd(handle_), out, count);
        if (got >= 0) {
            return static_cast<size_t>(got);
        }
        // A read interrupted by a signal is tried again and not reported as a failure.
        if (errno != EINTR) {
            failure_ = std::strerror(errno);
            return std::nullopt;
        }
    }
}

size_t InputFile::ReadAt(uint64_t offset, char* out, size_t count) {
    size_t done = 0;
    // pread may give less than asked, so the loop goes on at offset + done until the end or an
    // error.
    while (done < count) {
        const ssize_t got =
            ::pread(Fd(handle_), out + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

}  // namespace morvek
