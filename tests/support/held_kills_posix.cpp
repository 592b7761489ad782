/*
 * Calls to KillChildProcess arrive in __wrap_KillChildProcess, which passes them on or, while a
 * HeldKills lives, notes the pid and leaves the kill to a thread that sleeps first. The wrapper
 * and HeldKills share one process-wide state under a mutex, so only one HeldKills should live at a
 * time.
 */
#include "held_kills_posix.h"

#include <signal.h>
#include <sys/wait.h>

#include <mutex>
#include <thread>

extern "C" void __real_KillChildProcess(int pid);

namespace morvek::test {
namespace {

struct State {
    std::mutex mutex;
    bool holding = false;
    std::chrono::milliseconds delay{};
    std::vector<int> held;
    std::vector<std::thread> senders;
};
State state;

}  // namespace

HeldKills::HeldKills(std::chrono::milliseconds delay) {
    const std::lock_guard lock(state.mutex);
    state.holding = true;
    state.delay = delay;
    state.held.clear();
}

HeldKills::~HeldKills() {
    // The threads are taken out under the lock but joined after it, so a kill requested meanwhile
    // need not wait out their delay.
    std::vector<std::thread> senders;
    {
        const std::lock_guard lock(state.mutex);
        state.holding = false;
        senders.swap(state.senders);
    }
    for (std::thread& sender : senders) {
        sender.join();
    }
}

std::vector<int> HeldKills::Held() const {
    const std::lock_guard lock(state.mutex);
    return state.held;
}

bool ReapedAfterHeldKill(int pid) {
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace morvek::test

extern "C" void __wrap_KillChildProcess(int pid) {
    using morvek::test::state;
    const std::lock_guard lock(state.mutex);
    if (!state.holding) {
        __real_KillChildProcess(pid);
        return;
    }
    state.held.push_back(pid);
    // The delay is copied, so the sleeping thread needs neither the lock nor the state.
    state.senders.emplace_back([pid, delay = state.delay] {
        std::this_thread::sleep_for(delay);
        __real_KillChildProcess(pid);
    });
}
