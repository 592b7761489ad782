#pragma once

#include <signal.h>
#include <spawn.h>

namespace morvek {

// The attributes every child is started with: default signal handling and nothing blocked,
// whatever the window does.
class ChildSpawnAttributes {
  public:
    ChildSpawnAttributes() {
        posix_spawnattr_init(&attributes_);
        sigset_t noSignals;
        sigset_t allSignals;
        sigemptyset(&noSignals);
        sigfillset(&allSignals);
        posix_spawnattr_setsigmask(&attributes_, &noSignals);
        posix_spawnattr_setsigdefault(&attributes_, &allSignals);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~ChildSpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    ChildSpawnAttributes(const ChildSpawnAttributes&) = delete;
    ChildSpawnAttributes& operator=(const ChildSpawnAttributes&) = delete;

    const posix_spawnattr_t* get() const { return &attributes_; }

  private:
    posix_spawnattr_t attributes_;
};

}  // namespace morvek
