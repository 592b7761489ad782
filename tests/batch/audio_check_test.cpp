// The audio batch checks its scripts with the user's AviSynth before anything runs: what AviSynth
// finds is shown in one box that asks whether to process the others.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/path.h"
#include "batch/audio.h"
#include "fake_desktop.h"
#include "model/window_model.h"
#include "temp_dir.h"
#include "tool_calls.h"

namespace morvek {
namespace {

using Outcome = ScriptOpening::Outcome;
using test::Opening;

// The user's AviSynth, answering for each script by its file name.
class CheckingDesktop : public test::FakeDesktop {
  public:
    using FakeDesktop::FakeDesktop;
    // The base call comes first because the list of opened scripts that the tests compare is kept
    // there, not here. The answer then comes from ByName.
    ScriptOpening OpenScript(const std::string& path) override {
        FakeDesktop::OpenScript(path);
        // The lookup goes by bare file name since the temporary folder is part of the path. at()
        // throws for a name that has no entry, so a script that should not have been opened cannot
        // pass unnoticed.
        return ByName.at(ExtractFileName(path));
    }
    std::map<std::string, ScriptOpening> ByName;
};

// These two differ only in their last three values, so those alone decide between a script that is
// processed and one reported as having no audio.
const ClipFacts kWithAudio{250, 25, 1, 64, 48, "YV12", 48000, 2, 480000};
const ClipFacts kSilent{250, 25, 1, 64, 48, "YV12", 0, 0, 0};

class AudioCheck : public ::testing::Test {
  protected:
    // The body runs after all members are initialised, so prog already names an existing folder
    // when the fake tools are put there.
    AudioCheck() {
        test::InstallTool("fake_avs2wav", prog + "avs2wav.exe");
        test::InstallTool("fake_besweet", prog + "BeSweet.exe");
        model.VirtualDubFolder.Text = tmp.MakeDir("vdub") + "/";
        model.ProcessAudioButton.Enabled = true;
        // An engaged Avisynth is what makes the batch check its scripts at all; the second test
        // resets it and then no script is opened.
        desktop.Avisynth = Opening(Outcome::Opened, kWithAudio);
        // One script for each kind of answer. gone.avs has no entry because a missing file must be
        // reported without being opened. The 30 of hang.avs returns in the box as "within 30 s".
        desktop.ByName = {
            {"good.avs", Opening(Outcome::Opened, kWithAudio)},
            {"odd.AVS", Opening(Outcome::Refused, {},
                                "Crop: YUV image can only be cropped by Mod 2 (left side).\n"
                                "(odd.AVS, line 2)")},
            {"silent.avs", Opening(Outcome::Opened, kSilent)},
            {"hang.avs", Opening(Outcome::TimedOut, {}, {}, 0, 30)},
        };
    }
    // The file has to exist to get past the check for missing files, but its content is
    // irrelevant: AviSynth's answer comes from ByName.
    std::string Media(const std::string& name) { return tmp.Write("media/" + name, "x"); }
    // The files the extractor was started for.
    std::vector<std::string> Extracted() const {
        // Calls keep the order of the log, so the result also shows the order of the runs. The log
        // is read afresh each time and covers everything since it was last emptied.
        std::vector<std::string> files;
        for (const test::ToolCall& call : log.Calls()) {
            if (call.Tool == "avs2wav") {
                files.push_back(call.Args.at(1));
            }
        }
        return files;
    }

    // The order of these members matters: prog and log are built from tmp, and desktop from prog.
    test::TempDir tmp;
    std::string prog = tmp.MakeDir("prog") + "/";
    test::ToolLog log{tmp / "calls.log"};
    CheckingDesktop desktop{prog};
    WindowModel model;
};

TEST_F(AudioCheck, WhatAviSynthFindsIsListedInOneBoxBeforeAnythingRuns) {
    const std::string good = Media("good.avs");
    const std::string odd = Media("odd.AVS");
    const std::string silent = Media("silent.avs");
    const std::string gone = tmp / "media/gone.avs";
    const std::string hang = Media("hang.avs");
    const std::string wav = Media("talk.WAV");
    const std::string avi = Media("clip.avi");
    // Seven entries, of which four fail the check: odd, silent, gone and hang. That leaves good,
    // wav and avi, the "other 3 files" of the question.
    model.AudioFiles.Lines = {good, odd, silent, gone, hang, wav, avi};

    // "No" has to go first. Neither the tool log nor Messages is cleared between the rounds, so
    // the empty log and the single summary hold only in this order.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        desktop.Yes = yes;
        // These records grow with each run; without clearing them the second round would see eight
        // opened scripts and two questions.
        desktop.Questions.clear();
        desktop.OpenedScripts.clear();
        desktop.ProgressReports.clear();

        ProcessAudio(model, desktop);

        // Only the scripts that exist are asked about, and the caption counts them.
        EXPECT_EQ(desktop.OpenedScripts, (std::vector<std::string>{good, odd, silent, hang}));
        std::vector<std::string> checking;
        // After "Yes" the batch adds progress reports of its own, so only those of the checking
        // step are compared.
        for (const Progress& progress : desktop.ProgressReports) {
            if (progress.Step == "checking") {
                EXPECT_EQ(progress.Batch, "Audio");
                checking.push_back(std::to_string(progress.Entry) + "/" +
                                   std::to_string(progress.Total) + " " +
                                   ExtractFileName(progress.File));
            }
        }
        EXPECT_EQ(checking.front(), "1/4 good.avs");
        EXPECT_EQ(checking.back(), "4/4 hang.avs");
        ASSERT_EQ(desktop.Questions.size(), 1u);
        EXPECT_EQ(desktop.Questions[0].Caption, "Morvek");
        // The findings follow the order of the list, not the way they were found: gone.avs stands
        // between silent.avs and hang.avs although it was never opened.
        EXPECT_EQ(desktop.Questions[0].Text,
                  "These files cannot be processed:\n\n" + odd +
                      "\nAviSynth cannot open it:\nCrop: YUV image can only be cropped by Mod 2 "
                      "(left side).\n(odd.AVS, line 2)\n\n" +
                      silent + "\nIt has no audio.\n\n" + gone + "\nThe file does not exist.\n\n" +
                      hang + "\nAviSynth did not answer within 30 s\n\nProcess the other 3 files?");
        if (yes) {
            // talk.WAV is also among the three files left, but it is already a WAV and does not go
            // through the extractor.
            EXPECT_EQ(Extracted(), (std::vector<std::string>{good, avi}));
            // The batch's one summary counts the four the check left out.
            ASSERT_EQ(desktop.Messages.size(), 1u);
            EXPECT_NE(desktop.Messages[0].Text.find(", 4 not run."), std::string::npos)
                << desktop.Messages[0].Text;
        } else {
            EXPECT_TRUE(log.Calls().empty());
            EXPECT_TRUE(desktop.Messages.empty());
        }
        EXPECT_TRUE(model.ProcessAudioButton.Enabled);
    }
}

TEST_F(AudioCheck, AllGoodOrNoAviSynthRunsEveryFileWithoutAsking) {
    const std::string good = Media("good.avs");
    const std::string avi = Media("clip.avi");
    model.AudioFiles.Lines = {good, avi};
    ProcessAudio(model, desktop);
    // Only the .avs file is opened; the .avi needs no answer from AviSynth.
    EXPECT_EQ(desktop.OpenedScripts, std::vector<std::string>{good});
    EXPECT_TRUE(desktop.Questions.empty());
    EXPECT_EQ(Extracted(), (std::vector<std::string>{good, avi}));

    // Without AviSynth even a missing script is handed to the extractor, as always.
    test::WriteAll(log.Path(), "");
    // From here on there is no AviSynth to ask. The missing script is put first in the list, where
    // a check would have reported it.
    desktop.Avisynth.reset();
    desktop.OpenedScripts.clear();
    const std::string gone = tmp / "media/gone.avs";
    model.AudioFiles.Lines = {gone, good};
    ProcessAudio(model, desktop);
    EXPECT_TRUE(desktop.OpenedScripts.empty());
    EXPECT_TRUE(desktop.Questions.empty());
    // Just the second run's two files appear, because the log was emptied before it.
    EXPECT_EQ(Extracted(), (std::vector<std::string>{gone, good}));
}

TEST_F(AudioCheck, WhenNoFileIsLeftTheBoxOnlySaysWhy) {
    const std::string odd = Media("odd.AVS");
    model.AudioFiles.Lines = {odd};
    ProcessAudio(model, desktop);
    // With nothing left to process there is no choice to offer, so the finding arrives as a
    // message and not as a question.
    EXPECT_TRUE(desktop.Questions.empty());
    ASSERT_EQ(desktop.Messages.size(), 1u);
    // rfind from position 0 matches only at the very start, so this compares the heading and the
    // first path and leaves the wording of the reason open.
    EXPECT_EQ(desktop.Messages[0].Text.rfind("None of the files can be processed:\n\n" + odd, 0),
              0u)
        << desktop.Messages[0].Text;
    EXPECT_TRUE(log.Calls().empty());
}

}  // namespace
}  // namespace morvek
