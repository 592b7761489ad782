#include <gtest/gtest.h>

#include "base/errors.h"
#include "model/actions.h"
#include "model/window_model.h"

namespace morvek {
namespace {

TEST(WindowModel, StartsAsAFreshWindow) {
    const WindowModel m;
    EXPECT_EQ(m.Edit2.Text, "C:\\MOVIE.AVS");
    EXPECT_FALSE(m.CheckBox7.Enabled);
    EXPECT_FALSE(m.CheckBox1.Enabled);
    EXPECT_FALSE(m.CheckBox3.Enabled);
    EXPECT_FALSE(m.Button8.Enabled);
    EXPECT_TRUE(m.Button10.Enabled);
    for (const Edit* e : {&m.Edit3, &m.Edit4, &m.Edit5, &m.Edit6, &m.Edit7, &m.Edit8}) {
        EXPECT_EQ(e->Text, "0");
    }
    EXPECT_EQ(m.Edit9.Text, "50");
    EXPECT_EQ(m.Edit10.Text, "25");
    EXPECT_EQ(m.Edit11.Text, "700");
    EXPECT_EQ(m.VDubPath.Text, "C:\\winapp\\VirtualDub\\");
    EXPECT_EQ(m.ComboBox1.Items.size(), 5u);
    EXPECT_EQ(m.ComboBox1.Text, "No denoise");
    EXPECT_EQ(m.ComboBox4.Text, "Interlaced");
    EXPECT_EQ(m.ComboBox2.Text, "MP3");
    EXPECT_EQ(m.OpenDialog1.Filter,
              "Video File(s)|*.AVI;*.AVS;*.D2V;*.VOB;*.MPG;*.MPEG;*.M2V;*.MPV");
    EXPECT_TRUE(m.OpenDialog1.MultiSelect);
    EXPECT_FALSE(m.OpenDialog2.MultiSelect);
    EXPECT_EQ(m.OpenDialog5.Title, "Please select AV file for Audio conversion:");
    EXPECT_TRUE(m.SourceFolder.empty());
    EXPECT_TRUE(m.SplitToolFolder.empty());
}

TEST(ComboBox, SelectingOutsideTheItemsSelectsNothing) {
    WindowModel m;
    m.ComboBox1.SetItemIndex(3);
    EXPECT_EQ(m.ComboBox1.Text, "Strong denoise");
    m.ComboBox1.SetItemIndex(9);
    EXPECT_EQ(m.ComboBox1.ItemIndex, -1);
    m.ComboBox1.SetItemIndex(-1);
    EXPECT_EQ(m.ComboBox1.ItemIndex, -1);
}

TEST(Actions, ClearAndAddToSource) {
    WindowModel m;
    m.Memo1.Lines.Add("a.avi");
    m.Memo5.Lines.Add("b.avi");
    Clear(m);
    EXPECT_EQ(m.Memo1.Lines.Count(), 0u);
    EXPECT_EQ(m.Memo5.Lines.Count(), 1u);

    m.CheckBox7.Checked = true;
    AddToSource(m);
    EXPECT_FALSE(m.Edit2.Enabled);
    // Disabling the check box keeps it checked.
    m.CheckBox7.Enabled = false;
    EXPECT_TRUE(m.CheckBox7.Checked);
    m.CheckBox7.Checked = false;
    AddToSource(m);
    EXPECT_TRUE(m.Edit2.Enabled);
}

TEST(Actions, RenameAVSOnlyOnPlainCtrlR) {
    struct Case {
        uint16_t key;
        unsigned shift;
        bool renames;
    };
    const Case cases[] = {
        {82, kCtrl, true},   {82, kCtrl | kShift, false}, {82, kCtrl | kAlt, false}, {82, 0, false},
        {82, kShift, false}, {83, kCtrl, false},          {'r', kCtrl, false},
    };
    for (const auto& c : cases) {
        WindowModel m;
        m.Edit1.Text = "D:\\jobs\\film.vcf";
        m.Edit2.Text = "unchanged";
        RenameAVS(m, c.key, c.shift);
        EXPECT_EQ(m.Edit2.Text, c.renames ? "D:\\jobs\\film.AVS" : "unchanged")
            << c.key << " " << c.shift;
    }
    WindowModel empty;
    RenameAVS(empty, 82, kCtrl);
    EXPECT_EQ(empty.Edit2.Text, ".AVS");
}

}  // namespace
}  // namespace morvek

namespace morvek {
namespace {

TEST(Actions, FileNamesWithLineBreaksAreRefusedWhole) {
    TextList list{"kept.avi"};
    AddFileNames(list, {"a.avi", "b.avi"});
    EXPECT_EQ(list.Count(), 3u);
    for (const char* bad : {"x\ny.avi", "x\ry.avi", "x\r\ny.avi"}) {
        EXPECT_THROW(AddFileNames(list, {"c.avi", bad}), UnsafeNameError) << bad;
    }
    EXPECT_EQ(list.Count(), 3u);
}

}  // namespace
}  // namespace morvek
