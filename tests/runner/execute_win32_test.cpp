// The runner as Windows programs see it: the command line arrives byte for byte, the C runtime of
// a real Windows program reads every quoted argument back unchanged, and the start-up record
// carries the show state.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "awkward_texts.h"
#include "runner/command_line.h"
#include "runner/execute.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "tool_calls.h"

namespace morvek {
namespace {

using test::AwkwardArguments;
using test::InstallTool;
using test::ReadAll;
using test::TempDir;
using test::ToolLog;

// One start-up record as the tool wrote it: the first line, the second line, and the rest.
struct Startup {
    std::string Flags;
    std::string Show;
    std::string CommandLine;
};

// Splits at the first two newlines and leaves the remainder whole, so the command line can be
// compared byte for byte. "flags 41\nshow 7\nx.exe a" gives "flags 41", "show 7" and "x.exe a".
// Without a newline, npos + 1 wraps to 0 and each field holds the whole text.
Startup ReadStartup(const std::string& path) {
    const std::string text = ReadAll(path);
    const size_t first = text.find('\n');
    const size_t second = text.find('\n', first + 1);
    return {text.substr(0, first), text.substr(first + 1, second - first - 1),
            text.substr(second + 1)};
}

// Members are initialised in the order they are declared, so tmp has to stay first: the log, the
// environment variable and the program path are built from it.
class ExecuteWindows : public ::testing::Test {
  protected:
    // The body runs after the members are initialised, so program already has its value here
    // although it is declared further down.
    ExecuteWindows() { InstallTool("record_startup", program); }

    TempDir tmp;
    ToolLog log{tmp / "calls.log"};
    test::ScopedEnv startupLog{"MORVEK_STARTUP_LOG", tmp / "startup.txt"};
    std::string program = tmp / "tools with space/record.exe";
};

TEST_F(ExecuteWindows, TheCRuntimeReadsEveryQuotedArgumentBackUnchanged) {
    const std::string work = tmp.MakeDir("work");
    std::vector<std::string> arguments = AwkwardArguments();
    arguments.insert(arguments.begin(), program);
    const std::string line = JoinCommandLine(arguments);
    ASSERT_TRUE(ExecuteAndWait(line, work, false, true));

    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Args, arguments);
    EXPECT_EQ(ReadStartup(tmp / "startup.txt").CommandLine, line);
    // Nothing was read by the command interpreter: no redirection made a file in the working
    // folder.
    EXPECT_TRUE(std::filesystem::is_empty(work));
}

TEST_F(ExecuteWindows, HandsTheLineOverUnchangedAndStartsInTheWorkingFolder) {
    // Quoted or not, doubled separators and blanks included: the program gets the line as it is.
    const std::string work = tmp.MakeDir("work folder");
    for (const std::string& line :
         {"\"" + program + "\"  two  blanks\t\"and\"a\"tab\" ",
          "\"" + tmp.Path() + "\\tools with space\\record.exe\" -IF=[x] -exit"}) {
        SCOPED_TRACE(line);
        // Empties the log between rounds, so that the single call expected below is this round's.
        test::WriteAll(log.Path(), "");
        ASSERT_TRUE(ExecuteAndWait(line, work, false, true));
        EXPECT_EQ(ReadStartup(tmp / "startup.txt").CommandLine, line);
        const auto calls = log.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].CurrentDir, work);
        // Ties the two directions together: SplitCommandLine must cut the line the way the started
        // program did.
        EXPECT_EQ(calls[0].Args, SplitCommandLine(line));
    }
}

// The numbers are the Windows show commands: 7 is SW_SHOWMINNOACTIVE, 1 is SW_SHOWNORMAL.
TEST_F(ExecuteWindows, StartsMinimisedWithoutActivationOrNormally) {
    struct Case {
        bool minimized;
        const char* show;
    };
    for (const Case c : {Case{true, "show 7"}, Case{false, "show 1"}}) {
        ASSERT_TRUE(ExecuteAndWait(QuoteProgram(program), tmp.Path(), c.minimized, true));
        const Startup startup = ReadStartup(tmp / "startup.txt");
        // STARTF_USESHOWWINDOW | STARTF_FORCEONFEEDBACK
        EXPECT_EQ(startup.Flags, "flags 41");
        EXPECT_EQ(startup.Show, c.show);
    }
}

TEST_F(ExecuteWindows, WithoutWaitingReturnsWhileTheProgramStillRuns) {
    const std::string slow = tmp / "slow.exe";
    InstallTool("slow_record", slow);
    // The 1500 ms leave time to look at the log before the tool writes it; with a much shorter
    // delay the next check could fail by chance.
    ASSERT_TRUE(ExecuteAndWait(JoinCommandLine({slow, "1500"}), tmp.Path(), false, false));
    EXPECT_TRUE(log.Calls().empty());
    // It goes on to its end on its own.
    for (int i = 0; i < 100 && log.Calls().empty(); ++i) {
        // At most 100 rounds of 100 ms, about ten seconds, so a program that does not finish fails
        // the test instead of hanging it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(log.Calls().size(), 1u);
}

TEST_F(ExecuteWindows, ReportsWhyAProgramCannotBeStarted) {
    const std::string garbage = tmp.Write("garbage.exe", std::string("\x01\x02\x03 not code\n"));
    const std::string folder = tmp.MakeDir("folder.exe");
    struct Case {
        std::string Name, Line, Dir, Reason;
    };
    // The last case names a program that does exist, so its reason can come only from the working
    // folder.
    const std::vector<Case> cases = {
        {"missing program", JoinCommandLine({tmp / "missing.exe", "a"}), tmp.Path(), "not found"},
        {"missing folder", JoinCommandLine({tmp / "gone/x.exe"}), tmp.Path(), "not found"},
        {"folder", JoinCommandLine({folder, "a"}), tmp.Path(), "not executable"},
        {"unknown format", JoinCommandLine({garbage, "a"}), tmp.Path(),
         "not a program this system can run"},
        {"empty line", "", tmp.Path(), "no program named"},
        {"missing working folder", JoinCommandLine({program}), tmp / "gone",
         "working folder not found"},
    };
    for (const auto& c : cases) {
        int callbacks = 0;
        const StartResult result = ExecuteAndWait(c.Line, c.Dir, false, true, [&] { ++callbacks; });
        EXPECT_FALSE(result) << c.Name;
        EXPECT_EQ(result.Reason, c.Reason) << c.Name;
        // The callback belongs to the wait, and a failed start has nothing to wait for.
        EXPECT_EQ(callbacks, 0) << c.Name;
    }
    EXPECT_TRUE(log.Calls().empty());
}

}  // namespace
}  // namespace morvek
