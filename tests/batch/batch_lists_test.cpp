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
    model.Memo5.Lines = {"/v/first.avi"};
    desktop.ChooseFiles({"/v/a.avi", "/v/b b.wav"});
    desktop.Cancel();

    Button7Click(model, desktop);
    Button7Click(model, desktop);

    EXPECT_EQ(model.Memo5.Lines.Lines(), (Args{"/v/first.avi", "/v/a.avi", "/v/b b.wav"}));
    ASSERT_EQ(desktop.Dialogs.size(), 2u);
    EXPECT_EQ(desktop.Dialogs[0].Filter, "AV-Files|*.AVI;*.AVS;*.WAV");
    EXPECT_EQ(desktop.Dialogs[0].Title, "Please select AV file for Audio conversion:");
    EXPECT_TRUE(desktop.Dialogs[0].MultiSelect);

    Button6Click(model);
    EXPECT_TRUE(model.Memo5.Lines.Empty());
}

TEST(AudioList, NameWithLineBreakIsRefusedAndNothingIsAdded) {
    WindowModel model;
    for (const std::string name : {"/v/a.avi\r\n/v/other.avi", "/v/a\n.avi"}) {
        EXPECT_THROW(AddAudioFiles(model, {"/v/ok.avi", name}), UnsafeNameError);
    }
    EXPECT_TRUE(model.Memo5.Lines.Empty());
}

TEST(SplitList, BrowseAddsToTheSplitListOnlyAndClearEmptiesIt) {
    WindowModel model;
    FakeDesktop desktop;
    model.Memo1.Lines = {"/v/source.avi"};
    model.SourceFolder = "/v/";
    model.OpenDialog1.InitialDir = "/v/";
    desktop.ChooseFiles({"/w/a.avi", "/w/b.avi"});
    desktop.Cancel();

    Button5Click(model, desktop);
    Button5Click(model, desktop);

    EXPECT_EQ(model.Memo4.Lines.Lines(), (Args{"/w/a.avi", "/w/b.avi"}));
    EXPECT_EQ(model.Memo1.Lines.Lines(), (Args{"/v/source.avi"}));
    EXPECT_EQ(model.SourceFolder, "/v/");
    ASSERT_EQ(desktop.Dialogs.size(), 2u);
    EXPECT_EQ(desktop.Dialogs[0].Filter, model.OpenDialog1.Filter);
    EXPECT_EQ(desktop.Dialogs[0].InitialDir, "/v/");
    EXPECT_TRUE(desktop.Dialogs[0].MultiSelect);

    EXPECT_THROW(AddSplitFiles(model, {"/w/c.avi\r\n/w/d.avi"}), UnsafeNameError);
    EXPECT_EQ(model.Memo4.Lines.Count(), 2u);

    Button9Click(model);
    EXPECT_TRUE(model.Memo4.Lines.Empty());
}

}  // namespace
}  // namespace morvek
