// The runner starting real Windows programs under Wine: every argument reaches the program as its
// C runtime splits the command line, in the working folder asked for, and the runner waits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "awkward_texts.h"
#include "runner/command_line.h"
#include "runner/execute.h"
#include "temp_dir.h"
#include "tool_calls.h"
#include "windows_tools.h"

namespace morvek {
namespace {

using test::AwkwardArguments;
using test::Bits;
using test::BitsName;
using test::Exists;
using test::NamesProgram;
using test::OnDriveZ;
using test::TempDir;
using test::ToolLog;
using Args = std::vector<std::string>;

class WindowsProgram : public test::WindowsToolsTest {};

TEST_P(WindowsProgram, GetsEveryArgumentAsTheCRuntimeReadsItAndTheWorkingFolder) {
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    const std::string work = tmp.MakeDir("work folder");
    const Args arguments = AwkwardArguments();
    // A copy from Windows has no execute permission; one that has it is still unknown to Linux.
    for (const mode_t mode : {0644, 0755}) {
        SCOPED_TRACE(mode);
        std::filesystem::remove(log.Path());
        const std::string program = tmp / "tools with space/record.exe";
        std::filesystem::remove(program);
        Install("record_args", program);
        ::chmod(program.c_str(), mode);
        Args line = {program};
        line.insert(line.end(), arguments.begin(), arguments.end());

        ASSERT_TRUE(ExecuteAndWait(JoinCommandLine(line), work, false, true));

        const auto calls = log.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(NamesProgram(calls[0].Args.at(0), program));
        EXPECT_EQ(Args(calls[0].Args.begin() + 1, calls[0].Args.end()), arguments);
        EXPECT_EQ(calls[0].CurrentDir, OnDriveZ(std::filesystem::canonical(work).string()));
        EXPECT_TRUE(std::filesystem::is_empty(work));  // no redirection was read
    }
}

TEST_P(WindowsProgram, IsWaitedForWhileTheCallbackKeepsRunning) {
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    const std::string program = tmp / "slow.exe";
    Install("slow_record", program);

    int callbacksWhileRunning = 0;
    const StartResult started =
        ExecuteAndWait(JoinCommandLine({program, "500"}), tmp.Path(), true, true, [&] {
            if (!Exists(log.Path())) {
                ++callbacksWhileRunning;
            }
        });

    ASSERT_TRUE(started);
    EXPECT_EQ(log.Calls().size(), 1u);  // recorded only at the program's very end
    EXPECT_GE(callbacksWhileRunning, 2);
}

INSTANTIATE_TEST_SUITE_P(, WindowsProgram, ::testing::Values(Bits::k32, Bits::k64), BitsName);

}  // namespace
}  // namespace morvek
