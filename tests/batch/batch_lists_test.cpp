/*
 * Checks how the audio and split lists are filled and emptied, with a fake desktop standing in for
 * the file dialogs. Each test queues the dialog answers first, then calls the browse function once
 * for each answer, and last compares the model's lists. Names with line breaks must be refused
 * with an exception that leaves the list as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "batch/audio.h"
#include "batch/split.h"
#include "fake_desktop.h"
#include "model/window_model.h"

namespace morvek {
namespace {

using test::FakeDesktop;
using Args = std::vector<std::string>;

TEST(AudioList, BrowseAddsTheChosenFilesAndClearEmptiesTheList) {
    WindowModel model;
    FakeDesktop desktop;
    model.AudioFiles.Lines = {"/v/first.avi"};
    // The answers are used up in order: the first browse gets two files, the second is cancelled
    // and must add nothing.
    desktop.ChooseFiles({"/v/a.avi", "/v/b b.wav"});
    desktop.Cancel();

    BrowseAudio(model, desktop);
    BrowseAudio(model, desktop);

    EXPECT_EQ(model.AudioFiles.Lines.Lines(), (Args{"/v/first.avi", "/v/a.avi", "/v/b b.wav"}));
    ASSERT_EQ(desktop.Dialogs.size(), 2u);
    EXPECT_EQ(desktop.Dialogs[0].Filter, "AV-Files|*.AVI;*.AVS;*.WAV");
    EXPECT_EQ(desktop.Dialogs[0].Title, "Please select AV file for Audio conversion:");
    EXPECT_TRUE(desktop.Dialogs[0].MultiSelect);

    ClearAudio(model);
    EXPECT_TRUE(model.AudioFiles.Lines.Empty());
}

TEST(AudioList, NameWithLineBreakIsRefusedAndNothingIsAdded) {
    WindowModel model;
    // The good name comes first, so an empty list afterwards proves that all names are checked
    // before one is added.
    for (const std::string name : {"/v/a.avi\r\n/v/other.avi", "/v/a\n.avi"}) {
        EXPECT_THROW(AddAudioFiles(model, {"/v/ok.avi", name}), UnsafeNameError);
    }
    EXPECT_TRUE(model.AudioFiles.Lines.Empty());
}

TEST(SplitList, BrowseAddsToTheSplitListOnlyAndClearEmptiesIt) {
    WindowModel model;
    FakeDesktop desktop;
    // These values are there to be left alone: the files chosen below come from /w/, yet the
    // source list and its folder must still say /v/.
    model.Sources.Lines = {"/v/source.avi"};
    model.SourceFolder = "/v/";
    model.SourceDialog.InitialDir = "/v/";
    desktop.ChooseFiles({"/w/a.avi", "/w/b.avi"});
    desktop.Cancel();

    BrowseSplit(model, desktop);
    BrowseSplit(model, desktop);

    EXPECT_EQ(model.SplitFiles.Lines.Lines(), (Args{"/w/a.avi", "/w/b.avi"}));
    EXPECT_EQ(model.Sources.Lines.Lines(), (Args{"/v/source.avi"}));
    EXPECT_EQ(model.SourceFolder, "/v/");
    ASSERT_EQ(desktop.Dialogs.size(), 2u);
    // The split dialog takes its filter and starting folder from the source dialog.
    EXPECT_EQ(desktop.Dialogs[0].Filter, model.SourceDialog.Filter);
    EXPECT_EQ(desktop.Dialogs[0].InitialDir, "/v/");
    EXPECT_TRUE(desktop.Dialogs[0].MultiSelect);

    EXPECT_THROW(AddSplitFiles(model, {"/w/c.avi\r\n/w/d.avi"}), UnsafeNameError);
    EXPECT_EQ(model.SplitFiles.Lines.Count(), 2u);

    ClearSplit(model);
    EXPECT_TRUE(model.SplitFiles.Lines.Empty());
}

}  // namespace
}  // namespace morvek
