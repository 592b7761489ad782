/*
 * Exercises the window model and the actions on it without a desktop. The actions take the model
 * or one of its lists as an argument and leave their outcome there, so a test sets fields, calls
 * the action and reads the fields back. No state passes from one test to the next, since each
 * builds its own objects.
 */
#include <gtest/gtest.h>

#include "base/errors.h"
#include "model/actions.h"
#include "model/window_model.h"

namespace morvek {
namespace {

TEST(WindowModel, StartsAsAFreshWindow) {
    const WindowModel m;
    EXPECT_EQ(m.ScriptPath.Text, "C:\\MOVIE.AVS");
    EXPECT_FALSE(m.AddToSourceScript.Enabled);
    EXPECT_FALSE(m.UseCropping.Enabled);
    EXPECT_FALSE(m.CrossFade.Enabled);
    EXPECT_FALSE(m.ProcessAudioButton.Enabled);
    EXPECT_TRUE(m.ProcessSplitButton.Enabled);
    for (const Edit* e :
         {&m.CropTop, &m.CropBottom, &m.CropLeft, &m.CropRight, &m.KeptWidth, &m.KeptHeight}) {
        EXPECT_EQ(e->Text, "0");
    }
    EXPECT_EQ(m.FadeLength.Text, "50");
    EXPECT_EQ(m.CrossFadeLength.Text, "25");
    EXPECT_EQ(m.SplitSizeMB.Text, "700");
    EXPECT_EQ(m.VirtualDubFolder.Text, "C:\\winapp\\VirtualDub\\");
    EXPECT_EQ(m.Denoise.Items.size(), 5u);
    EXPECT_EQ(m.Denoise.Text, "No denoise");
    EXPECT_EQ(m.Deinterlace.Text, "Interlaced");
    EXPECT_EQ(m.AudioProfile.Text, "MP3");
    EXPECT_EQ(m.SourceDialog.Filter,
              "Video File(s)|*.AVI;*.AVS;*.D2V;*.VOB;*.MPG;*.MPEG;*.M2V;*.MPV");
    EXPECT_TRUE(m.SourceDialog.MultiSelect);
    EXPECT_FALSE(m.JobFileDialog.MultiSelect);
    EXPECT_EQ(m.AudioDialog.Title, "Please select AV file for Audio conversion:");
    EXPECT_TRUE(m.SourceFolder.empty());
    EXPECT_TRUE(m.SplitToolFolder.empty());
}

TEST(ComboBox, SelectingOutsideTheItemsSelectsNothing) {
    WindowModel m;
    m.Denoise.SetItemIndex(3);
    EXPECT_EQ(m.Denoise.Text, "Strong denoise");
    // The list has five items, so 9 is past its end. The earlier selection of 3 must give way to
    // -1 and not linger.
    m.Denoise.SetItemIndex(9);
    EXPECT_EQ(m.Denoise.ItemIndex, -1);
    m.Denoise.SetItemIndex(-1);
    EXPECT_EQ(m.Denoise.ItemIndex, -1);
}

TEST(Actions, ClearAndAddToSource) {
    WindowModel m;
    m.Sources.Lines.Add("a.avi");
    m.AudioFiles.Lines.Add("b.avi");
    Clear(m);
    // Clear empties the list of sources only; the audio files keep their entry.
    EXPECT_EQ(m.Sources.Lines.Count(), 0u);
    EXPECT_EQ(m.AudioFiles.Lines.Count(), 1u);

    m.AddToSourceScript.Checked = true;
    // AddToSource does not flip the check box but reads it: checked disables the script path,
    // unchecked enables it again. So the test sets Checked before each call.
    AddToSource(m);
    EXPECT_FALSE(m.ScriptPath.Enabled);
    // Disabling the check box keeps it checked.
    m.AddToSourceScript.Enabled = false;
    EXPECT_TRUE(m.AddToSourceScript.Checked);
    m.AddToSourceScript.Checked = false;
    AddToSource(m);
    EXPECT_TRUE(m.ScriptPath.Enabled);
}

TEST(Actions, RenameAVSOnlyOnPlainCtrlR) {
    struct Case {
        uint16_t key;
        unsigned shift;
        bool renames;
    };
    // 82 is the code of capital R, and 'r' is 114, so the comparison is with a key code and not
    // with a typed character. The modifiers must equal kCtrl exactly; a further Shift or Alt stops
    // the renaming.
    const Case cases[] = {
        {82, kCtrl, true},   {82, kCtrl | kShift, false}, {82, kCtrl | kAlt, false}, {82, 0, false},
        {82, kShift, false}, {83, kCtrl, false},          {'r', kCtrl, false},
    };
    for (const auto& c : cases) {
        WindowModel m;
        m.JobFile.Text = "D:\\jobs\\film.vcf";
        m.ScriptPath.Text = "unchanged";
        RenameAVS(m, c.key, c.shift);
        EXPECT_EQ(m.ScriptPath.Text, c.renames ? "D:\\jobs\\film.AVS" : "unchanged")
            << c.key << " " << c.shift;
    }
    // With no job file named, the extension alone is the result, and it still replaces the path a
    // new model starts with.
    WindowModel empty;
    RenameAVS(empty, 82, kCtrl);
    EXPECT_EQ(empty.ScriptPath.Text, ".AVS");
}

}  // namespace
}  // namespace morvek

namespace morvek {
namespace {

TEST(Actions, FileNamesWithLineBreaksAreRefusedWhole) {
    TextList list{"kept.avi"};
    AddFileNames(list, {"a.avi", "b.avi"});
    EXPECT_EQ(list.Count(), 3u);
    // The good name stands before the bad one, so names added one by one as they are checked would
    // leave "c.avi" behind and raise the count above 3.
    for (const char* bad : {"x\ny.avi", "x\ry.avi", "x\r\ny.avi"}) {
        EXPECT_THROW(AddFileNames(list, {"c.avi", bad}), UnsafeNameError) << bad;
    }
    EXPECT_EQ(list.Count(), 3u);
}

}  // namespace
}  // namespace morvek
