// Why a POSIX program cannot be started; the Windows reasons are in execute_win32_test.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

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
