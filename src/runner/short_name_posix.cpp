#include "runner/short_name.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/fd_posix.h"
#include "runner/wine.h"

extern char** environ;

namespace morvek {

namespace {

constexpr int kCallbackIntervalMs = 40;
// Wine makes the user's prefix on its first start, which takes a while; an answer that takes
// longer than this is not coming.
constexpr int64_t kAnswerLimitMs = 120'000;

int64_t NowMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Runs `argv` with its standard output into a pipe and nothing else open; what it wrote, or
// nothing when it could not start, failed, or took too long.
std::optional<std::string> Output(std::vector<char*> argv,
                                  const std::function<void()>& whileWaiting) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    Fd readEnd(ends[0]);
    Fd writeEnd(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        return std::nullopt;
    }
    ::close(writeEnd.release());

    std::string output;
    bool open = true;
    int status = 0;
    bool ended = false;
    const int64_t deadline = NowMs() + kAnswerLimitMs;
    while (!ended) {
        if (NowMs() > deadline) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return std::nullopt;
        }
        if (whileWaiting) {
            whileWaiting();
        }
        if (open) {
            pollfd entry{readEnd.get(), POLLIN, 0};
            if (::poll(&entry, 1, kCallbackIntervalMs) > 0) {
                char buffer[4096];
                const ssize_t got = ::read(readEnd.get(), buffer, sizeof buffer);
                if (got > 0) {
                    output.append(buffer, static_cast<size_t>(got));
                } else if (got == 0 || errno != EINTR) {
                    open = false;
                }
            }
        } else {
            ::usleep(kCallbackIntervalMs * 1000);
        }
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        ended = done == pid || (done < 0 && errno != EINTR);
    }
    // What is still in the pipe after the end.
    for (char buffer[4096];;) {
        const ssize_t got = ::read(readEnd.get(), buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        output.append(buffer, static_cast<size_t>(got));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return output;
}

}  // namespace

std::optional<std::string> ShortPathName(const std::string& program, const std::string& path,
                                         const std::function<void()>& whileWaiting) {
    if (!IsWindowsProgram(program)) {
        return std::nullopt;
    }
    const std::optional<std::string> loader = FindWineLoader();
    if (!loader) {
        return std::nullopt;
    }
    std::string wine = *loader;
    std::string winepath = "winepath.exe";
    std::string option = "-s";
    std::string name = path;
    std::optional<std::string> output =
        Output({wine.data(), winepath.data(), option.data(), name.data()}, whileWaiting);
    if (!output) {
        return std::nullopt;
    }
    // One line for the one path; Wine ends it with a line feed.
    const size_t end = output->find_first_of("\r\n");
    std::string shortName = output->substr(0, end);
    if (shortName.empty()) {
        return std::nullopt;
    }
    return shortName;
}

}  // namespace morvek
