#pragma once

// Faults injected between the safe save and the system: the test program is linked with --wrap
// for the file operations of base/safe_save_primitives.h, so that the save's calls pass through
// here, on POSIX and on Windows alike, and what a fault meets is the one algorithm both systems
// run. Nothing is injected until a test arms a fault.

#include <cstddef>

#include "base/safe_save_primitives.h"

namespace morvek::test {

enum class WriteFault {
    None,
    WriteFailsPartWay,  // `bytes` bytes are written, then every write fails: the device is full
    FlushFails,         // the flush to the device fails with an I/O error
    CloseFails,         // the file is closed, but an I/O error is reported, as NFS may
    ReplaceFails,       // putting the new file in the old one's place fails with an I/O error
};

// Arms `fault` for as long as it lives.
class InjectedFault {
  public:
    explicit InjectedFault(WriteFault fault, size_t bytes = 0);
    ~InjectedFault();
    InjectedFault(const InjectedFault&) = delete;
    InjectedFault& operator=(const InjectedFault&) = delete;
    // Whether the fault was met, so that a test knows it exercised what it meant to.
    bool Hit() const;
};

// For as long as it lives, no file may be made beside the one saved, as in a folder that may not
// be written: the save writes the file in place.
class LockedFolder {
  public:
    LockedFolder();
    ~LockedFolder();
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;
    // Whether a save was refused its temporary file.
    bool Hit() const;
};

// The errors the faults report, as the system names them (write_faults_posix.cpp,
// write_faults_win32.cpp).
extern const SystemError kDeviceFull;
extern const SystemError kIoError;
extern const SystemError kAccessDenied;

}  // namespace morvek::test
