#include "write_faults.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>

extern "C" {
ssize_t __real_write(int fd, const void* data, size_t size);
int __real_fsync(int fd);
int __real_close(int fd);
int __real_rename(const char* from, const char* to);
}

namespace morvek::test {
namespace {

struct State {
    WriteFault fault = WriteFault::None;
    size_t bytesLeft = 0;
    bool hit = false;
};
State state;

}  // namespace

InjectedFault::InjectedFault(WriteFault fault, size_t bytes) {
    state = {fault, bytes, false};
}
InjectedFault::~InjectedFault() {
    state = {};
}
bool InjectedFault::Hit() const {
    return state.hit;
}

}  // namespace morvek::test

using morvek::test::state;
using morvek::test::WriteFault;

extern "C" {

ssize_t __wrap_write(int fd, const void* data, size_t size) {
    if (fd <= 2 || state.fault != WriteFault::WriteFailsPartWay) {
        return __real_write(fd, data, size);
    }
    if (state.bytesLeft == 0) {
        state.hit = true;
        errno = ENOSPC;
        return -1;
    }
    const size_t now = size < state.bytesLeft ? size : state.bytesLeft;
    const ssize_t written = __real_write(fd, data, now);
    if (written > 0) {
        state.bytesLeft -= static_cast<size_t>(written);
    }
    return written;
}

int __wrap_fsync(int fd) {
    if (fd > 2 && state.fault == WriteFault::FsyncFails) {
        state.hit = true;
        errno = EIO;
        return -1;
    }
    return __real_fsync(fd);
}

int __wrap_close(int fd) {
    const int result = __real_close(fd);
    if (fd > 2 && result == 0 && state.fault == WriteFault::CloseFails) {
        state.hit = true;
        errno = EIO;
        return -1;
    }
    return result;
}

int __wrap_rename(const char* from, const char* to) {
    if (state.fault == WriteFault::RenameFails) {
        state.hit = true;
        errno = EIO;
        return -1;
    }
    return __real_rename(from, to);
}

}  // extern "C"
