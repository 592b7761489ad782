/*
 * Runs child processes with their standard streams on pipes or /dev/null, collects what they print
 * and reaps them within a bounded time. RunForOutput starts the child through StartWithPipes, then
 * alternates between a waitpid that does not block and a short read of the pipe until the child
 * ends or the deadline passes, when StopChild kills it and EndsWithin waits for it. Once a wait
 * has reaped the child, its pid must not be used again, since the system may give it to another
 * process.
 */
#include "runner/child_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "base/fd_posix.h"
#include "runner/execute.h"
#include "runner/spawn_attributes_posix.h"

extern char** environ;

namespace morvek {

namespace {

constexpr int kCallbackIntervalMs = 40;

}  // namespace

int64_t NowMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The cast comes before the multiplication so that it is done in 64 bits; 5 s and 250,000,000
    // ns give 5250.
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// A write to a pipe without a reader raises SIGPIPE in the writing thread, so blocking it in this
// thread is enough and leaves the process's handlers alone.
bool WriteWithoutSigpipe(int fd, std::string_view bytes) {
    sigset_t pipeSignal;
    sigset_t before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    bool ok = true;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            ok = false;
            break;
        }
        // A pipe may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    // The pending SIGPIPE must be taken before the old mask returns, or it would be delivered at
    // that moment. The zero timeout makes the call return at once when none is pending.
    if (!ok && errno == EPIPE) {
        const timespec noWait{};
        while (::sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return ok;
}

bool EndsWithin(int pid, int64_t waitMs, int& status) {
    const int64_t deadline = NowMs() + waitMs;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // An error other than EINTR, such as ECHILD, means there is nothing left to wait for: it
        // counts as ended and `status` keeps its old value.
        if (done == pid || (done < 0 && errno != EINTR)) {
            return true;
        }
        // Checked after waitpid, so even a wait of 0 ms looks at the child once.
        if (NowMs() >= deadline) {
            return false;
        }
        ::usleep(10'000);
    }
}

bool StopChild(int pid, int& status) {
    KillChildProcess(pid);
    return EndsWithin(pid, kKilledChildWaitMs, status);
}

PipedChild StartWithPipes(std::vector<std::string> arguments, bool withInput) {
    int outputEnds[2];
    if (::pipe2(outputEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::strerror(errno));
    }
    Fd readEnd(outputEnds[0]);
    Fd writeEnd(outputEnds[1]);
    Fd inputRead;
    Fd inputWrite;
    if (withInput) {
        int inputEnds[2];
        if (::pipe2(inputEnds, O_CLOEXEC) != 0) {
            throw std::runtime_error(std::strerror(errno));
        }
        inputRead.Reset(inputEnds[0]);
        inputWrite.Reset(inputEnds[1]);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (withInput) {
        posix_spawn_file_actions_adddup2(&actions, inputRead.get(), 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The actions run in the order they were added: closing from 3 upwards before the copies onto
    // 0 and 1 would take away the pipe ends being copied.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const ChildSpawnAttributes attributes;
    // These pointers lead into `arguments`, which must stay unchanged until the spawn returns.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns its error instead of setting errno, and does not search PATH.
    const int error =
        ::posix_spawn(&pid, argv[0], &actions, attributes.get(), argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        throw std::runtime_error(arguments[0] + ": " + std::strerror(error));
    }
    // The child holds the only ends of its own: its output ends when the child does, and it reads
    // the end of its input once the parent closes the other end.
    PipedChild child;
    child.Pid = pid;
    child.Input = std::move(inputWrite);
    child.Output = std::move(readEnd);
    return child;
}

ChildOutput RunForOutput(std::vector<std::string> arguments, int64_t limitMs, size_t maxOutput,
                         const std::function<void()>& whileWaiting) {
    PipedChild child = StartWithPipes(std::move(arguments), false);
    const pid_t pid = child.Pid;
    const Fd& readEnd = child.Output;

    ChildOutput run;
    // Takes what the child wrote, waiting up to `timeoutMs` for it; false when nothing came.
    const auto take = [&](int timeoutMs) {
        pollfd entry{readEnd.get(), POLLIN, 0};
        if (::poll(&entry, 1, timeoutMs) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t got = ::read(readEnd.get(), buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        // With a limit of 5000 and 4096 bytes held, 904 more are kept. Beyond the limit, bytes are
        // still read and dropped, so the child does not block on a full pipe.
        const size_t room = maxOutput - std::min(run.Output.size(), maxOutput);
        run.Output.append(buffer, std::min(static_cast<size_t>(got), room));
        return true;
    };
    const int64_t deadline = NowMs() + limitMs;
    for (;;) {
        const pid_t done = ::waitpid(pid, &run.Status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            break;
        }
        if (NowMs() >= deadline) {
            if (!StopChild(pid, run.Status)) {
                run.NotStopped = pid;
            }
            run.TimedOut = true;
            return run;
        }
        if (whileWaiting) {
            whileWaiting();
        }
        // Once the child has closed its output, poll returns at once and read gives 0; the 10 ms
        // pause keeps the loop from spinning until the child exits.
        if (!take(kCallbackIntervalMs)) {
            ::usleep(kCallbackIntervalMs * 1000 / 4);
        }
    }
    // Fetches what was still in the pipe at exit. Not waiting for end of file matters when a
    // grandchild holds the pipe open.
    while (take(0)) {
    }
    return run;
}

}  // namespace morvek
