#pragma once

// Faults injected at the system-call boundary of the code under test: the test program is linked
// with --wrap for write, fsync, close and rename, so that the core's calls pass through here.
// Nothing is injected until a test arms a fault, and only descriptors above 2 are touched.

#include <cstddef>

namespace morvek::test {

enum class WriteFault {
    None,
    WriteFailsPartWay,  // `bytes` bytes are written, then every write fails with ENOSPC
    FsyncFails,         // fsync fails with EIO
    CloseFails,         // close releases the descriptor but reports EIO, as NFS may
    RenameFails,        // rename fails with EIO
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

}  // namespace morvek::test
