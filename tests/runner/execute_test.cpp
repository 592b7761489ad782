#include "runner/execute.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runner/command_line.h"
#include "temp_dir.h"
#include "tool_calls.h"

namespace morvek {
namespace {

using test::Exists;
using test::InstallTool;
using test::TempDir;
using test::ToolLog;

std::string Canonical(const std::string& path) {
    return std::filesystem::canonical(path).string();
}

TEST(ExecuteAndWait, HandsEveryArgumentOverExactlyAndStartsInTheWorkingFolder) {
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    const std::string program = tmp / "tools with space/record.exe";
    InstallTool("record_args", program);
    const std::string work = tmp.MakeDir("work folder");
    const std::vector<std::string> arguments = {
        program,
        "plain",
        "two words",
        "",
        R"(C:\Video\)",
        R"(C:\Video Files\)",
        R"(say "hi")",
        R"(\"\\")",
        "$HOME",
        "a;b",
        "x & y",
        "p|q",
        "`id`",
        "*.mpa",
        "line\nbreak",
        "tab\there",
        "-OF=[/v/film T01]",
    };

    ASSERT_TRUE(ExecuteAndWait(JoinCommandLine(arguments), work, false, true));

    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Args, arguments);
    EXPECT_EQ(calls[0].CurrentDir, Canonical(work));
    // Nothing was read by a shell: no file named after a piece of an argument appeared.
    EXPECT_FALSE(Exists(work + "/y"));
    EXPECT_FALSE(Exists(work + "/q"));
}

TEST(ExecuteAndWait, ReturnsOnlyAfterTheProgramEndedAndKeepsCallingBackMeanwhile) {
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    const std::string program = tmp / "slow.exe";
    InstallTool("slow_record", program);

    int callbacks = 0;
    int callbacksWhileRunning = 0;
    const bool started = static_cast<bool>(
        ExecuteAndWait(JoinCommandLine({program, "400"}), tmp.Path(), true, true, [&] {
            ++callbacks;
            if (!Exists(log.Path())) {
                ++callbacksWhileRunning;
            }
        }));

    ASSERT_TRUE(started);
    EXPECT_EQ(log.Calls().size(), 1u);  // the program records only at its very end
    EXPECT_GE(callbacksWhileRunning, 2);
    EXPECT_GE(callbacks, callbacksWhileRunning);
}

TEST(ExecuteAndWait, WaitsWithoutACallbackToo) {
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    const std::string program = tmp / "slow.exe";
    InstallTool("slow_record", program);

    ASSERT_TRUE(ExecuteAndWait(JoinCommandLine({program, "200"}), tmp.Path(), false, true));
    EXPECT_EQ(log.Calls().size(), 1u);
}

TEST(ExecuteAndWait, ReportsWhyAProgramCannotBeStartedAndDoesNothingElse) {
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    const std::string notRunnable = tmp.Write("plain.exe", "#!/bin/sh\ntouch ran\n");
    ::chmod(notRunnable.c_str(), 0644);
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
        const std::string dir = name == "missing working folder" ? tmp / "gone" : tmp.Path();
        int callbacks = 0;
        const StartResult result = ExecuteAndWait(line, dir, false, true, [&] { ++callbacks; });
        EXPECT_FALSE(result) << name;
        EXPECT_EQ(result.Reason, reason) << name;
        EXPECT_EQ(callbacks, 0) << name;
    }
    EXPECT_TRUE(log.Calls().empty());
    EXPECT_FALSE(Exists(tmp / "ran"));
}

}  // namespace
}  // namespace morvek
