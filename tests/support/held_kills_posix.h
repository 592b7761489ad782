#pragma once

// Children that outlive their kill: a test program linked with --wrap=KillChildProcess
// (runner/child_output.h) sends StopChild's kills through here. While a HeldKills lives, each kill
// is held back for a while, as the kernel holds back the end of a child stuck in it (a read from a
// network share that is gone); otherwise kills pass straight on.

#include <chrono>
#include <memory>
#include <vector>

namespace morvek::test {

class HeldKills {
  public:
    explicit HeldKills(std::chrono::milliseconds delay);
    // Sends the kills still held, at their time.
    ~HeldKills();
    HeldKills(const HeldKills&) = delete;
    HeldKills& operator=(const HeldKills&) = delete;

    // The children whose kill was held, in order.
    std::vector<int> Held() const;
};

// Waits for the child `pid` whose kill was held, once its HeldKills is gone: true when the child
// was still this process's to reap (nobody waited for it meanwhile) and the kill ended it.
bool ReapedAfterHeldKill(int pid);

}  // namespace morvek::test
