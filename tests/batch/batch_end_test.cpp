// How a batch ends and what it reports on the way: the one message with its counts, the list left
// with what should be tried again, and the time left with every progress report.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/path.h"
#include "batch/audio.h"
#include "batch/estimate.h"
#include "batch_end.h"
#include "fake_desktop.h"
#include "model/window_model.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "tool_calls.h"

namespace morvek {
namespace {

using test::TempDir;
using Args = std::vector<std::string>;

// Each outside program takes ten seconds by the batch's clock.
class ClockDesktop : public test::FakeDesktop {
  public:
    using FakeDesktop::FakeDesktop;
    StartResult ExecuteAndWait(const std::string& commandLine, const std::string& currentDir,
                               bool showMinimized, bool wait) override {
        now_ += std::chrono::seconds(10);
        return FakeDesktop::ExecuteAndWait(commandLine, currentDir, showMinimized, wait);
    }
    TimePoint Now() override { return now_; }
    void RequestAttention() override { ++AttentionRequests; }
    void ShowMessage(const std::string& caption, const std::string& text) override {
        IdleReportsAtMessages.push_back(IdleReports);
        FakeDesktop::ShowMessage(caption, text);
    }
    int AttentionRequests = 0;
    // How often the window had been told that no batch step runs, as each message showed.
    std::vector<int> IdleReportsAtMessages;

  private:
    TimePoint now_;
};

EntryFacts Audio(int64_t seconds) {
    return test::CheckedAudio(seconds * 48000);
}

class BatchEnd : public ::testing::Test {
  protected:
    BatchEnd() {
        test::InstallTool("fake_avs2wav", prog + "avs2wav.exe");
        test::InstallTool("fake_besweet", prog + "BeSweet.exe");
        model.VirtualDubFolder.Text = tmp.MakeDir("vdub") + "/";
        model.CompressWithBeSweet.Checked = true;
        model.AudioProfiles.Lines = {"MP3=-core( -input \"%in\" -output \"%out.mp3\" )"};
    }
    std::string Media(const std::string& name) { return tmp.Write("media/" + name, "x"); }

    TempDir tmp;
    std::string prog = tmp.MakeDir("prog") + "/";
    ClockDesktop desktop{prog};
    WindowModel model;
};

TEST_F(BatchEnd, OneMessageCountsTheEntriesAndTheListKeepsWhatWasNotDone) {
    const std::string good = Media("good.avi");
    const std::string shortWav = Media("short.avi");
    const std::string refused = Media("refused.avi");
    const std::string nothing = Media("nothing.avi");
    const std::string last = Media("last good.avi");
    const std::string after = Media("after the stop.avi");
    model.AudioFiles.Lines = {good, shortWav, refused, nothing, last, after};
    desktop.WhileRunning = [&] {
        desktop.Stop = desktop.Runs.size() >= 6;  // while the last good entry runs
    };

    ProcessAudioEntries(model, desktop,
                        {EntryFacts{}, Audio(1), EntryFacts{false, "AviSynth refused it", {}},
                         EntryFacts{}, EntryFacts{}, EntryFacts{}});

    // Seven programs of ten seconds: two for each entry run, one for the short WAV.
    ASSERT_EQ(desktop.Messages.size(), 1u);
    // The summary shows a batch that is over: the caption names no step any more.
    EXPECT_EQ(desktop.IdleReportsAtMessages, std::vector<int>{1});
    EXPECT_EQ(desktop.Messages[0].Caption, "Morvek");
    EXPECT_EQ(desktop.Messages[0].Text,
              "Audio batch ended after 1:10: 2 done, 2 failed, 2 not run.\n\n"
              "These programs ran but did not make their file:\n" +
                  prog +
                  "avs2wav.exe (made a WAV of 0:00 of the script's 0:01 (24000 of 48000 "
                  "samples))" +
                  "\n    for " + shortWav + "\n" + prog +
                  "BeSweet.exe (made no .mp3 file)\n    for " + nothing + "\n\nNot run:\n    " +
                  refused + " (AviSynth refused it)\n    " + after +
                  " (the batch was stopped before it)");
    EXPECT_EQ(desktop.AttentionRequests, 1);
    EXPECT_EQ(model.AudioFiles.Lines.Lines(), (Args{shortWav, refused, nothing, after}));
    EXPECT_TRUE(model.ProcessAudioButton.Enabled);
}

TEST_F(BatchEnd, EveryProgressReportCarriesTheFailuresAndTheTimeLeftOnceKnown) {
    struct Case {
        const char* name;
        Args files;
        std::vector<EntryFacts> facts;
        std::vector<std::optional<int64_t>> secondsLeft;  // at each report
        std::vector<size_t> failed;
    };
    const std::vector<Case> cases = {
        // Two programs an entry: 20 s each, and falling while an entry runs.
        {"by the number of entries",
         {"a.avi", "nothing.avi", "c.avi"},
         {},
         {std::nullopt, std::nullopt, 40, 30, 20, 10},
         {0, 0, 0, 0, 1, 1}},
        // One program an entry: 10 s for 1 s of audio, then 20 s for 4 s.
        {"by audio length",
         {"a.wav", "b.wav", "c.wav"},
         {Audio(1), Audio(3), Audio(1)},
         {std::nullopt, 40, 5},
         {0, 0, 0}},
        {"by audio length where known, else by number",
         {"a.wav", "b.wav", "c.wav"},
         {Audio(1), EntryFacts{}, Audio(2)},
         {std::nullopt, 30, 10},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.ProgressReports.clear();
        model.AudioFiles.Lines.Clear();
        for (const std::string& file : c.files) {
            model.AudioFiles.Lines.Add(Media(file));
        }

        ProcessAudioEntries(model, desktop, c.facts);

        std::vector<std::optional<int64_t>> secondsLeft;
        std::vector<size_t> failed;
        for (const Progress& progress : desktop.ProgressReports) {
            secondsLeft.push_back(progress.SecondsLeft);
            failed.push_back(progress.Failed);
        }
        EXPECT_EQ(secondsLeft, c.secondsLeft);
        EXPECT_EQ(failed, c.failed);
    }
}

TEST(EstimateSecondsLeft, GoesByAudioLengthWhereEveryFinishedEntryHasOne) {
    using Lengths = std::vector<std::optional<double>>;
    struct Case {
        double taken;
        Lengths finished, left;
        std::optional<int64_t> expected;
    };
    const std::vector<Case> cases = {
        {0, {}, {1, 2}, std::nullopt},                           // nothing finished yet
        {30, {std::nullopt, std::nullopt}, {std::nullopt}, 15},  // by number
        {30, {10, 20}, {60, std::nullopt}, 75},                  // 1 s a second of audio; else 15
        {30, {10, std::nullopt}, {60}, 15},  // a finished entry without a length
        {30, {0.0}, {60}, 30},               // no audio finished: by number
        {30, {10}, {}, 0},                   // the last entry ran
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EstimateSecondsLeft(c.taken, c.finished, c.left), c.expected)
            << c.taken << " s, " << c.finished.size() << " finished, " << c.left.size() << " left";
    }
}

}  // namespace
}  // namespace morvek
