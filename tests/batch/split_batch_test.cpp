#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/path.h"
#include "batch/split.h"
#include "batch_end.h"
#include "fake_desktop.h"
#include "model/window_model.h"
#include "temp_dir.h"
#include "tool_calls.h"
#include "watching_desktop.h"

namespace morvek {
namespace {

using test::FakeDesktop;
using test::TempDir;
using test::ToolLog;
using Args = std::vector<std::string>;

// A split tool folder holding the splitter stand-in, apart from the program folder.
class SplitBatch : public ::testing::Test {
  protected:
    SplitBatch() {
        // Member initialisers have run by now, so tools already exists. The program folder "prog"
        // gets no splitter, so a batch that looked there instead of in SplitToolFolder would start
        // nothing.
        test::InstallTool("fake_avisplit", tools + "avisplit.exe");
        model.SplitToolFolder = tools;
    }

    std::string Media(const std::string& name) { return tmp.Write("rec/" + name, "x"); }

    // Must stay the first member: tools, log and desktop build their paths from it, and it is
    // destroyed after them.
    TempDir tmp;
    // The slash is needed because program names are appended directly, and the space in the folder
    // name makes the quoting of the command line matter.
    std::string tools = tmp.MakeDir("split tools") + "/";
    ToolLog log{tmp / "calls.log"};
    FakeDesktop desktop{tmp.MakeDir("prog") + "/"};
    WindowModel model;
};

TEST_F(SplitBatch, SplitsEachEntryInTheToolFolder) {
    const std::string show = Media("show.avi");
    // Windows file names hold no quotes.
    const std::string other = Media(
        kNativePathStyle == PathStyle::Windows ? "my 'other' show.avi" : "my \"other\" show.avi");
    model.SplitFiles.Lines = {show, other};
    model.SplitSizeMB.Text = "700";

    ProcessSplit(model, desktop);

    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Tool, "avisplit");
    EXPECT_EQ(calls[0].Args, (Args{tools + "avisplit.exe", show, "700", "-x", "-n", "-l"}));
    // The tool reports its folder without the closing slash, whereas desktop.Runs keeps the folder
    // as it was given.
    EXPECT_EQ(calls[0].CurrentDir, tools.substr(0, tools.size() - 1));
    EXPECT_EQ(calls[1].Args, (Args{tools + "avisplit.exe", other, "700", "-x", "-n", "-l"}));

    ASSERT_EQ(desktop.Runs.size(), 2u);
    EXPECT_EQ(desktop.Runs[0].CommandLine,
              "\"" + tools + "avisplit.exe\" \"" + show + "\" 700 -x -n -l");
    EXPECT_EQ(desktop.Runs[0].CurrentDir, tools);
    EXPECT_FALSE(desktop.Runs[0].ShowMinimized);
    EXPECT_TRUE(desktop.Runs[0].Wait);

    ASSERT_EQ(desktop.ProgressReports.size(), 2u);
    const Progress& second = desktop.ProgressReports[1];
    EXPECT_EQ(second.Batch, "Split");
    EXPECT_EQ(second.Entry, 2u);
    EXPECT_EQ(second.Total, 2u);
    EXPECT_EQ(second.Step, "splitting");
    EXPECT_EQ(second.File, other);
    // Idle is reported once for the whole batch, not once per entry.
    EXPECT_EQ(desktop.IdleReports, 1);
}

TEST_F(SplitBatch, SizeTextIsPassedOnUnchanged) {
    struct Case {
        std::string size;
        // Starts with the quote that closes the file name. An empty size therefore leaves two
        // spaces before -x, which must not turn into an empty argument.
        std::string lineEnd;
        Args tail;
    };
    const std::vector<Case> cases = {
        {"", "\"  -x -n -l", {"-x", "-n", "-l"}},
        {"abc", "\" abc -x -n -l", {"abc", "-x", "-n", "-l"}},
        {"650 -s 2", "\" 650 -s 2 -x -n -l", {"650", "-s", "2", "-x", "-n", "-l"}},
    };
    const std::string show = Media("show.avi");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        model.SplitFiles.Lines = {show};
        // Log and Runs would otherwise still hold the previous case, and the checks for exactly
        // one run would fail from the second case on.
        test::WriteAll(log.Path(), "");
        desktop.Runs.clear();
        model.SplitSizeMB.Text = c.size;

        ProcessSplit(model, desktop);

        ASSERT_EQ(desktop.Runs.size(), 1u);
        EXPECT_EQ(desktop.Runs[0].CommandLine,
                  "\"" + tools + "avisplit.exe\" \"" + show + c.lineEnd);
        Args expected{tools + "avisplit.exe", show};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        ASSERT_EQ(log.Calls().size(), 1u);
        EXPECT_EQ(log.Calls()[0].Args, expected);
    }
}

TEST_F(SplitBatch, AMissingSplitterIsTriedForEveryEntryAndNamedOnceAtTheEnd) {
    const std::string empty = tmp.MakeDir("empty") + "/";
    model.SplitToolFolder = empty;
    const std::string a = Media("a.avi");
    const std::string b = Media("b.avi");
    model.SplitFiles.Lines = {a, b};

    ProcessSplit(model, desktop);

    ASSERT_EQ(desktop.Runs.size(), 2u);
    // A failed start is still recorded in Runs; Started tells it apart from a real one, and the
    // tool's own log stays empty.
    EXPECT_FALSE(desktop.Runs[0].Started);
    EXPECT_FALSE(desktop.Runs[1].Started);
    EXPECT_TRUE(log.Calls().empty());
    ASSERT_EQ(desktop.Messages.size(), 1u);
    EXPECT_EQ(test::FailuresOfBatch(desktop.Messages[0].Text),
              "These programs could not be started:\n" + empty +
                  "avisplit.exe (not found)\n    for " + a + "\n    for " + b);
    EXPECT_TRUE(model.ProcessSplitButton.Enabled);
}

// A splitter that ran is proven by a new piece named after its entry; pieces an earlier run left
// do not count.
TEST_F(SplitBatch, ASplitterThatMadeNoNewPieceIsNamedAtTheEnd) {
    const std::string show = Media("show.avi");
    const std::string nothing = Media("nothing.avi");
    const std::string again = Media("nothing again.avi");
    // Has the name a piece of this entry would have, but is dated an hour back so that it clearly
    // predates the run even where file times are coarse.
    test::WriteAll(tmp / "rec/nothing again.00.avi", "an old piece");
    std::filesystem::last_write_time(
        tmp / "rec/nothing again.00.avi",
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    model.SplitFiles.Lines = {show, nothing, again};
    model.SplitSizeMB.Text = "700";

    ProcessSplit(model, desktop);

    // All three entries were run, so the two named below failed for lack of a new piece and not
    // because they were skipped.
    EXPECT_EQ(log.Calls().size(), 3u);
    ASSERT_EQ(desktop.Messages.size(), 1u);
    EXPECT_EQ(test::FailuresOfBatch(desktop.Messages[0].Text),
              "These programs ran but did not make their file:\n" + tools +
                  "avisplit.exe (made no piece)\n    for " + nothing + "\n    for " + again);
}

TEST_F(SplitBatch, AStopFinishesTheEntryInProgressAndStartsNoOther) {
    model.SplitFiles.Lines = {Media("a.avi"), Media("b.avi")};
    // The stop arrives while a.avi is being split: that run completes, and b.avi is never started.
    desktop.WhileRunning = [&] { desktop.Stop = true; };

    ProcessSplit(model, desktop);

    ASSERT_EQ(log.Calls().size(), 1u);
    EXPECT_EQ(log.Calls()[0].Args[1], tmp / "rec/a.avi");
    EXPECT_TRUE(model.ProcessSplitButton.Enabled);
}

TEST_F(SplitBatch, EmptyListRunsNothing) {
    ProcessSplit(model, desktop);

    EXPECT_TRUE(desktop.Runs.empty());
    EXPECT_TRUE(desktop.ProgressReports.empty());
    EXPECT_EQ(desktop.IdleReports, 0);
}

TEST_F(SplitBatch, Button10IsDisabledForTheRunAndEnabledAfter) {
    // Holds a reference to the button in this model, so the batch must run on the same model. One
    // state is stored per progress report, hence two for two entries.
    test::WatchingDesktop watching(desktop.ProgramFolder(), model.ProcessSplitButton);
    model.SplitFiles.Lines = {Media("a.avi"), Media("b.avi")};

    ProcessSplit(model, watching);

    EXPECT_EQ(watching.ButtonStates, (std::vector<bool>{false, false}));
    EXPECT_TRUE(model.ProcessSplitButton.Enabled);
}

TEST_F(SplitBatch, Button10IsEnabledAgainWhenTheRunFails) {
    // A quote inside the folder name cannot be put on a quoted command line, so ProcessSplit
    // throws. The button and the idle report must be restored on that path too.
    model.SplitToolFolder = tmp / "say \"hi\"/";
    model.SplitFiles.Lines = {Media("a.avi")};

    EXPECT_THROW(ProcessSplit(model, desktop), UnsafeNameError);

    EXPECT_TRUE(model.ProcessSplitButton.Enabled);
    EXPECT_EQ(desktop.IdleReports, 1);
}

}  // namespace
}  // namespace morvek
