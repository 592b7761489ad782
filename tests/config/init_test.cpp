/*
 * Runs Init on a temporary folder that stands for the program folder and checks what it leaves in
 * the WindowModel. Settings come from the Morvek.ini written there, and folders the file does not
 * name fall back to the program folder. Which boxes and buttons are enabled depends on the tools
 * found on disk, so tests create those before calling Init.
 */
#include "config/init.h"

#include <gtest/gtest.h>

#include "base/files.h"

#include "fake_desktop.h"
#include "temp_dir.h"

namespace morvek {
namespace {

using test::FakeDesktop;
using test::TempDir;
using Names = std::vector<std::string>;

class InitTest : public ::testing::Test {
  protected:
    // Runs Init on a fresh model with `ini` as the program's configuration file.
    WindowModel InitWith(const std::string& ini) {
        // Replaces the file of any earlier call, while the desktop is shared by all calls of a
        // test.
        dir.Write("Morvek.ini", ini);
        WindowModel model;
        Init(model, desktop);
        return model;
    }

    // Declared before desktop, which takes its path.
    TempDir dir;
    FakeDesktop desktop{dir.Path()};
};

TEST_F(InitTest, WithoutTheFileWarnsAsksToEndAndReadsNothing) {
    WindowModel model;
    Init(model, desktop);

    ASSERT_EQ(desktop.Messages.size(), 1u);
    EXPECT_EQ(desktop.Messages[0].Caption, "WARNING:");
    EXPECT_EQ(desktop.Messages[0].Text, "No Ini-File found !!!!");
    EXPECT_TRUE(desktop.TerminateRequested);
    // An untouched model to compare with: without the file, Init must leave these fields at their
    // starting values.
    const WindowModel fresh;
    EXPECT_EQ(model.VirtualDubFolder.Text, fresh.VirtualDubFolder.Text);
    EXPECT_EQ(model.AudioProfile.Items, fresh.AudioProfile.Items);
    EXPECT_EQ(model.AudioProfile.Text, "MP3");
    EXPECT_EQ(model.FadeLength.Text, "50");
    EXPECT_TRUE(model.SourceFolder.empty());
    // The dialog's folder is set even though no settings were read.
    EXPECT_EQ(model.SourceDialog.InitialDir, dir.Path());
}

TEST_F(InitTest, MissingKeysTakeTheirDefaults) {
    // IOFade stands in a foreign section here, so the fade length must stay 50 and not become 1.
    const WindowModel model = InitWith("; nothing but a comment\r\n[Unrelated]\r\nIOFade=1\r\n");
    EXPECT_TRUE(desktop.Messages.empty());
    EXPECT_FALSE(desktop.TerminateRequested);
    EXPECT_EQ(model.VirtualDubFolder.Text, dir.Path());
    EXPECT_EQ(model.SourceFolder, dir.Path());
    EXPECT_EQ(model.SplitToolFolder, dir.Path());
    // With a file but no profiles the list ends up empty, whereas without any file the model keeps
    // its built-in "MP3".
    EXPECT_TRUE(model.AudioProfile.Items.empty());
    EXPECT_EQ(model.AudioProfile.Text, "");
    EXPECT_EQ(model.AudioProfiles.Lines.Count(), 0u);
    EXPECT_EQ(model.FadeLength.Text, "50");
    EXPECT_EQ(model.CrossFadeLength.Text, "25");
    EXPECT_EQ(model.Denoise.ItemIndex, 0);
    EXPECT_EQ(model.Denoise.Text, "No denoise");
    EXPECT_EQ(model.SourceDialog.InitialDir, dir.Path());
}

TEST_F(InitTest, ReadsFoldersFadesAndProfilesInFileOrder) {
    // Packs the reader's leniencies into one file: bare CR line ends, names in any case, blanks
    // around the equals sign, and one enclosing pair of double or single quotes removed. The
    // quotes in the OGG value stay because they do not enclose all of it. Lines starting with a
    // semicolon are skipped, and a second [BeSweet] section is ignored.
    const WindowModel model = InitWith(
        "[common]\r"
        "VDUBPATH = \"/opt/vdub dir/\"\r"
        "VidPath=/films/\r"
        "AVISplitPath=/tools/\r"
        "[BeSweet]\r"
        "OGG = -ogg \"%in\"  \r"
        "; WMA=disabled\r"
        "MP3='-lame %in'\r"
        "ogg=second\r"
        "[Fading]\r"
        "XFade=10\r"
        "IOFade=abc\r"
        "[BeSweet]\r"
        "AC3=never read\r");
    EXPECT_EQ(model.VirtualDubFolder.Text, "/opt/vdub dir/");
    EXPECT_EQ(model.SourceFolder, "/films/");
    EXPECT_EQ(model.SplitToolFolder, "/tools/");
    EXPECT_EQ(model.AudioProfile.Items, (Names{"OGG", "MP3", "ogg"}));
    EXPECT_EQ(model.AudioProfile.Text, "OGG");
    // A repeated name carries the value every lookup of it gives: the first one's.
    EXPECT_EQ(model.AudioProfiles.Lines.Lines(),
              (Names{"OGG=-ogg \"%in\"", "MP3=-lame %in", "ogg=-ogg \"%in\""}));
    // The fade is carried over as text, so a value that is no number arrives unchanged.
    EXPECT_EQ(model.FadeLength.Text, "abc");
    EXPECT_EQ(model.CrossFadeLength.Text, "10");
}

TEST_F(InitTest, SelectsTheStoredDenoiseIndex) {
    struct Case {
        const char* value;
        int index;
        const char* text;
    };
    // A value is read as a whole number, with 0x, 0X or $ allowed in front; anything else, such as
    // "2.0" or a bare "0x", counts as 0. Numbers outside the list, 9 and -1, select nothing and
    // give index -1, yet the text still reads "No denoise". The \x1a literal is split because the
    // 3 would otherwise become part of the escape.
    const Case cases[] = {
        {"3", 3, "Strong denoise"},
        {"0x2", 2, "Medium denoise"},
        {"0X4", 4, "FFT3D"},
        {"$1", 1, "Low denoise"},
        {" \"2\" ", 2, "Medium denoise"},
        {"9", -1, "No denoise"},
        {"-1", -1, "No denoise"},
        {"abc", 0, "No denoise"},
        {"0x", 0, "No denoise"},
        {"", 0, "No denoise"},
        {"2.0", 0, "No denoise"},
        {"\x1a"
         "3",
         3, "Strong denoise"},
        {"\v3\f", 3, "Strong denoise"},
    };
    for (const auto& c : cases) {
        const WindowModel model = InitWith(std::string("[Denoise]\r\nValue=") + c.value + "\r\n");
        EXPECT_EQ(model.Denoise.ItemIndex, c.index) << c.value;
        EXPECT_EQ(model.Denoise.Text, c.text) << c.value;
    }
}

TEST_F(InitTest, EnablesWhatThePresentToolsAllow) {
    // Empty files are enough, since only the presence of a tool counts.
    dir.Write("BeSweet.exe", "");
    dir.Write("split/avisplit.exe", "");
    dir.Write("vdub/VirtualDub.exe", "");
    dir.MakeDir("films");
    const std::string folders = "[Common]\nVDubPath=" + dir.Path() +
                                "vdub/\nAVISplitPath=" + dir.Path() +
                                "split/\nVidPath=" + dir.Path() + "films/\n";

    WindowModel model = InitWith(folders);
    for (const CheckBox* box : {&model.CompressWithBeSweet, &model.DeleteWaveFiles}) {
        EXPECT_TRUE(box->Enabled);
        EXPECT_TRUE(box->Checked);
    }
    // Splitting needs avisplit.exe in AVISplitPath, audio needs VirtualDub.exe in VDubPath.
    EXPECT_TRUE(model.ProcessSplitButton.Enabled);
    EXPECT_TRUE(model.ProcessAudioButton.Enabled);
    EXPECT_EQ(model.SourceDialog.InitialDir, dir.Path() + "films/");

    // Folder values are joined without a separator: ".../split" looks for ".../splitavisplit.exe".
    model = InitWith("[Common]\nVDubPath=" + dir.Path() + "vdub\nAVISplitPath=" + dir.Path() +
                     "split\nVidPath=" + dir.Path() + "gone/\n");
    EXPECT_FALSE(model.ProcessSplitButton.Enabled);
    EXPECT_FALSE(model.ProcessAudioButton.Enabled);
    // The folder "gone/" does not exist, so the dialog falls back to the program folder.
    EXPECT_EQ(model.SourceDialog.InitialDir, dir.Path());

    ASSERT_TRUE(DeleteFile(dir / "BeSweet.exe"));
    dir.MakeDir("BeSweet.exe");  // a folder of that name is no program
    // Switched on by hand so that the checks below prove Init turns them off.
    model.CompressWithBeSweet = CheckBox{{true}, true};
    model.DeleteWaveFiles = CheckBox{{true}, true};
    // Called directly because InitWith would start from a fresh model and lose the boxes set
    // above; it reads the file written last.
    Init(model, desktop);
    for (const CheckBox* box : {&model.CompressWithBeSweet, &model.DeleteWaveFiles}) {
        EXPECT_FALSE(box->Enabled);
        EXPECT_FALSE(box->Checked);
    }
}

TEST_F(InitTest, ReadsTheBundledConfiguration) {
    // Reads the real Morvek.ini of the source tree, so changing its profiles or defaults means
    // changing the expectations here.
    const WindowModel model = InitWith(test::ReadAll(MORVEK_TEST_DATA_DIR "../../Morvek.ini"));
    EXPECT_EQ(model.AudioProfile.Items, (Names{"MP3", "OGG", "MP2", "AC3"}));
    EXPECT_EQ(model.AudioProfile.Text, "MP3");
    ASSERT_EQ(model.AudioProfiles.Lines.Count(), 4u);
    // Each bundled profile must name both its input and its output placeholder.
    for (const auto& line : model.AudioProfiles.Lines.Lines()) {
        EXPECT_NE(line.find("%in"), std::string::npos) << line;
        EXPECT_NE(line.find("%out"), std::string::npos) << line;
    }
    EXPECT_EQ(model.FadeLength.Text, "50");
    EXPECT_EQ(model.CrossFadeLength.Text, "25");
    EXPECT_EQ(model.Denoise.ItemIndex, 0);
    EXPECT_EQ(model.VirtualDubFolder.Text, dir.Path());
}

}  // namespace
}  // namespace morvek
