#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fd_posix.h"

namespace morvek {

// POSIX only: a program whose answer is what it writes to its standard output (Wine's winepath,
// the child that asks the user's AviSynth).
struct ChildOutput {
    bool TimedOut = false;  // stopped at the limit
    int Status = 0;         // as waitpid gives it
    int NotStopped = 0;     // TimedOut, but still not ended a while after the kill: its process id
    std::string Output;     // at most the bytes asked for; the rest was read and dropped
};

// A program started with pipes: its standard output always, its standard input when asked for
// (else /dev/null), standard error on /dev/null, nothing else open, default signal handling and
// nothing blocked. The parent holds the other ends.
struct PipedChild {
    int Pid = -1;
    Fd Input;   // what the program reads; -1 without
    Fd Output;  // what it writes
};
// Throws std::runtime_error with the system's reason when the program cannot be started.
PipedChild StartWithPipes(std::vector<std::string> arguments, bool withInput);

// Writes all of `bytes` to a child's input; false when the child no longer reads. A child that
// has ended must not end the window with SIGPIPE: the signal is held back for this write and a
// pending one dropped.
bool WriteWithoutSigpipe(int fd, std::string_view bytes);

extern "C" {
// Sends SIGKILL to the child `pid` (a Windows program's Wine loader is that program itself: this
// stops both). A C name, so that a test program can stand between StopChild and the system with
// the linker's --wrap and hold the kill back, as the kernel holds back the end of a child stuck in
// it (tests/support/held_kills_posix.h).
void KillChildProcess(int pid);
}

// Milliseconds of the monotonic clock.
int64_t NowMs();

// Reaps the child `pid` once it ends, waiting for it at most `waitMs`; `status` as waitpid gives
// it. False when it had not ended by then.
bool EndsWithin(int pid, int64_t waitMs, int& status);

// Kills the child `pid` and reaps it, waiting for it at most kKilledChildWaitMs (runner/execute.h);
// `status` as waitpid gives it. False when it had not ended by then: it is left as it is, unreaped,
// and must not be waited for again.
bool StopChild(int pid, int& status);

// Runs `arguments` (the program's path first) with standard input and error on /dev/null and
// nothing else open, reading its standard output; calls `whileWaiting` every few dozen
// milliseconds, and stops the program after `limitMs` (StopChild). Once the program has ended, only
// what is already in the pipe is read: a process it left behind may hold the pipe open. Throws
// std::runtime_error with the system's reason when the program cannot be started.
ChildOutput RunForOutput(std::vector<std::string> arguments, int64_t limitMs, size_t maxOutput,
                         const std::function<void()>& whileWaiting);

}  // namespace morvek
