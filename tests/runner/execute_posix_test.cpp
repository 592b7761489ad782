// Why a POSIX program cannot be started; the Windows reasons are in execute_win32_test.cpp.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/text_list.h"
#include "runner/child_output.h"
#include "runner/command_line.h"
#include "runner/execute.h"
#include "temp_dir.h"
#include "tool_calls.h"

namespace morvek {
namespace {

using test::Exists;
using test::InstallTool;
using test::TempDir;
using test::ToolLog;

TEST(ExecuteAndWait, ReportsWhyAProgramCannotBeStartedAndDoesNothingElse) {
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    // Were this script run, it would create "ran" in the working folder, which the last check
    // looks for.
    const std::string notRunnable = tmp.Write("plain.exe", "#!/bin/sh\ntouch ran\n");
    ::chmod(notRunnable.c_str(), 0644);
    // Execute permission is granted here, so what stops this file is its content: it has no #!
    // line and is no binary format the system knows.
    const std::string garbage = tmp.Write("garbage.exe", std::string("\x01\x02\x03 not code\n"));
    ::chmod(garbage.c_str(), 0755);
    const std::string folder = tmp.MakeDir("folder.exe");
    const std::string good = tmp / "good.exe";
    InstallTool("record_args", good);

    struct Case {
        std::string Name, Line, Reason;
    };
    const std::vector<Case> cases = {
        {"missing program", JoinCommandLine({tmp / "missing.exe", "a"}), "not found"},
        {"folder", JoinCommandLine({folder, "a"}), "not executable"},
        {"no run permission", JoinCommandLine({notRunnable, "a"}), "not executable"},
        {"unknown format", JoinCommandLine({garbage, "a"}), "not a program this system can run"},
        {"empty line", "", "no program named"},
        {"missing working folder", JoinCommandLine({good, "a"}), "working folder not found"},
    };
    for (const auto& [name, line, reason] : cases) {
        // The last case is picked out by its name, so renaming it there means renaming it here.
        // Its program is sound, and only the folder is missing.
        const std::string dir = name == "missing working folder" ? tmp / "gone" : tmp.Path();
        int callbacks = 0;
        // The callback must not run even once when the start fails, so the calls are counted.
        const StartResult result = ExecuteAndWait(line, dir, false, true, [&] { ++callbacks; });
        EXPECT_FALSE(result) << name;
        EXPECT_EQ(result.Reason, reason) << name;
        EXPECT_EQ(callbacks, 0) << name;
    }
    EXPECT_TRUE(log.Calls().empty());
    EXPECT_FALSE(Exists(tmp / "ran"));
}

// A process's blocked and ignored signals (/proc/<pid>/status), as one line: "<blocked> <ignored>"
// in hexadecimal, the ignored ones among the standard signals only. The C library's own two
// real-time signals, which it ignores in each child it starts, are its business.
std::string SignalState(const std::string& status) {
    // All bits start set, so that a status without these lines, such as empty output from a failed
    // child, cannot pass for "0 0".
    uint64_t blocked = ~0ull;
    uint64_t ignored = ~0ull;
    for (const std::string& line : SplitLines(status)) {
        if (line.rfind("SigBlk:", 0) == 0) {
            blocked = std::stoull(line.substr(7), nullptr, 16);
        } else if (line.rfind("SigIgn:", 0) == 0) {
            // Signal n is bit n-1, so the mask keeps signals 1 to 31 and drops the real-time ones
            // above.
            ignored = std::stoull(line.substr(7), nullptr, 16) & 0x7fffffffull;
        }
    }
    char text[40];
    // Two numbers of at most 16 digits, a blank and the final NUL take 34 characters, which fit in
    // the 40.
    std::snprintf(text, sizeof text, "%llx %llx", static_cast<unsigned long long>(blocked),
                  static_cast<unsigned long long>(ignored));
    return text;
}

// Both ways of starting a child: the window's blocked and ignored signals are not its.
TEST(ChildSignals, EveryChildStartsWithDefaultHandlingAndNothingBlocked) {
    // The skip comes before any signal setting is changed, so there is nothing to restore on this
    // way out.
    if (::access("/proc/self/status", R_OK) != 0) {
        GTEST_SKIP() << "no /proc/self/status to read a process's signal state from";
    }
    sigset_t blocked;
    sigset_t before;
    sigemptyset(&blocked);
    // A blocked signal and an ignored one are both inherited through fork and exec. Unless the
    // runner resets them, SIGUSR1 would show in the child's blocked set and SIGUSR2 in its ignored
    // set.
    sigaddset(&blocked, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &before);
    struct sigaction ignore {};
    struct sigaction kept {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGUSR2, &ignore, &kept);

    const std::vector<std::string> ask = {"/bin/cat", "/proc/self/status"};
    // The checks are EXPECT and not ASSERT, because a failed ASSERT would return before the signal
    // settings are put back at the end.
    EXPECT_EQ(SignalState(RunForOutput(ask, 10'000, 64 * 1024, {}).Output), "0 0");
    TempDir tmp;
    // The result tells only whether the start succeeded, so the shell writes the state to a file
    // in the working folder. What is read is the state cat inherited from the shell.
    EXPECT_TRUE(ExecuteAndWait(JoinCommandLine({"/bin/sh", "-c", "cat /proc/self/status > status"}),
                               tmp.Path(), false, true));
    EXPECT_EQ(SignalState(test::ReadAll(tmp / "status")), "0 0");

    ::sigaction(SIGUSR2, &kept, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace
}  // namespace morvek
