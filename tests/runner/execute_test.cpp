/*
 * Starts small recording tools through ExecuteAndWait and checks, from the log they write, what
 * reached them and when the call came back. The tests set up a TempDir first, then the ToolLog
 * inside it, then the tool, and read the log with Calls() after ExecuteAndWait has returned. An
 * entry in the log therefore proves that the program ran to the point where it records.
 */
#include "runner/execute.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "awkward_texts.h"
#include "runner/command_line.h"
#include "temp_dir.h"
#include "tool_calls.h"

namespace morvek {
namespace {

using test::AwkwardArguments;
using test::Exists;
using test::InstallTool;
using test::TempDir;
using test::ToolLog;

// Resolves symbolic links, because a process may report its folder by the resolved path. The path
// has to exist, or canonical throws.
std::string Canonical(const std::string& path) {
    return std::filesystem::canonical(path).string();
}

TEST(ExecuteAndWait, HandsEveryArgumentOverExactlyAndStartsInTheWorkingFolder) {
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    const std::string program = tmp / "tools with space/record.exe";
    InstallTool("record_args", program);
    const std::string work = tmp.MakeDir("work folder");
    std::vector<std::string> arguments = AwkwardArguments();
    // The recorded Args start with the program itself, so the expected list needs it in front.
    arguments.insert(arguments.begin(), program);

    ASSERT_TRUE(ExecuteAndWait(JoinCommandLine(arguments), work, false, true));

    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Args, arguments);
    EXPECT_EQ(calls[0].CurrentDir, Canonical(work));
    // Nothing was read by a shell: no redirection made a file in the working folder.
    EXPECT_TRUE(std::filesystem::is_empty(work));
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
            // The tool writes its log at its end, so a missing file means it is still running.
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

}  // namespace
}  // namespace morvek
