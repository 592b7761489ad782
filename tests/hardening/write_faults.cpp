/*
 * The linker's --wrap option sends calls of a wrapped operation to its __wrap_ function here,
 * while the __real_ names lead to the genuine one. Constructors of InjectedFault and LockedFolder
 * fill two file-wide records and the destructors reset them; the wrappers look there to decide
 * whether to report an error or pass the call on. The records are shared and unlocked: a second
 * object of the same kind replaces the first one's setting, and whichever is destroyed first
 * disarms both.
 */
#include "write_faults.h"

#include <string>

using morvek::SaveFile;
using morvek::SaveTarget;
using morvek::SystemError;

extern "C" {
SystemError __real_SafeSaveCreateTemporary(const std::string& folder, std::string& name,
                                           SaveFile& file);
SystemError __real_SafeSaveWrite(SaveFile file, std::uint64_t offset, const char* data, size_t size,
                                 size_t& written);
SystemError __real_SafeSaveFlush(SaveFile file);
SystemError __real_SafeSaveClose(SaveFile file);
SystemError __real_SafeSaveReplace(const std::string& temporary, const SaveTarget& target);
}

namespace morvek::test {
namespace {

struct State {
    WriteFault fault = WriteFault::None;
    size_t bytesLeft = 0;
    bool hit = false;
};
State state;

struct Folder {
    bool locked = false;
    bool hit = false;
};
Folder folder;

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

LockedFolder::LockedFolder() {
    folder = {true, false};
}
LockedFolder::~LockedFolder() {
    folder = {};
}
bool LockedFolder::Hit() const {
    return folder.hit;
}

}  // namespace morvek::test

using morvek::test::folder;
using morvek::test::state;
using morvek::test::WriteFault;

extern "C" {

SystemError __wrap_SafeSaveCreateTemporary(const std::string& where, std::string& name,
                                           SaveFile& file) {
    // A refusal returns before the real call, leaving name and file as the caller passed them.
    if (folder.locked) {
        folder.hit = true;
        return morvek::test::kAccessDenied;
    }
    return __real_SafeSaveCreateTemporary(where, name, file);
}

SystemError __wrap_SafeSaveWrite(SaveFile file, std::uint64_t offset, const char* data, size_t size,
                                 size_t& written) {
    if (state.fault != WriteFault::WriteFailsPartWay) {
        return __real_SafeSaveWrite(file, offset, data, size, written);
    }
    // The budget runs across calls. With 10 bytes and writes of 8, the first passes whole, the
    // second succeeds with 2 written, and the third fails; hit is set only then. A budget of 0
    // fails the first write.
    if (state.bytesLeft == 0) {
        state.hit = true;
        return morvek::test::kDeviceFull;
    }
    const size_t now = size < state.bytesLeft ? size : state.bytesLeft;
    const SystemError error = __real_SafeSaveWrite(file, offset, data, now, written);
    if (error == 0) {
        state.bytesLeft -= written;
    }
    return error;
}

SystemError __wrap_SafeSaveFlush(SaveFile file) {
    if (state.fault == WriteFault::FlushFails) {
        state.hit = true;
        return morvek::test::kIoError;
    }
    return __real_SafeSaveFlush(file);
}

SystemError __wrap_SafeSaveClose(SaveFile file) {
    // The real close runs first, so the handle is released even when an error is then reported. A
    // genuine error is returned as it is and does not count as a hit.
    const SystemError error = __real_SafeSaveClose(file);
    if (error == 0 && state.fault == WriteFault::CloseFails) {
        state.hit = true;
        return morvek::test::kIoError;
    }
    return error;
}

SystemError __wrap_SafeSaveReplace(const std::string& temporary, const SaveTarget& target) {
    if (state.fault == WriteFault::ReplaceFails) {
        state.hit = true;
        return morvek::test::kIoError;
    }
    return __real_SafeSaveReplace(temporary, target);
}

}  // extern "C"
