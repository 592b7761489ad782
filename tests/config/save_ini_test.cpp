/*
 * Runs Init and SaveIni against real settings files in a temporary folder and compares the bytes
 * left on disk. A test usually hands ini text to the fixture's Loaded, which writes the file and
 * lets Init fill a model; the test then edits the model, saves it through the same desktop object
 * and reads the file back. Most expected results are whole file texts, so a disturbed comment,
 * blank or line end fails a test just as a wrong value does. The remaining tests cover refused
 * saves, which must leave the file as it was.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "config/init.h"
#include "config/profile_file.h"
#include "fake_desktop.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "utf16_bytes.h"

namespace morvek {
namespace {

using test::FakeDesktop;
using test::ReadAll;
using test::TempDir;

// A hand-edited file: comments, odd spacing, mixed line ends, sections in odd case, an unknown
// key, a repeated key and section, a quoted folder, and no final line break.
const char* const kMessy =
    "; my settings\r\n"
    "\r\n"
    "[ common ]\r\n"
    "VDubPath = C:\\vdub\\\r\n"
    "  vidpath\t=  \"/films/old/\"   \r\n"
    "Unknown=keep me\n"
    "\n"
    "[BeSweet]\r\n"
    "MP3=-core( -input \"%in\" -output \"%out.mp3\" )\r\n"
    "# not a comment=1\r\n"
    "[fading]\r\n"
    ";IOFade=commented\r\n"
    "IOFade =   50\r\n"
    "IOFade=shadowed\r\n"
    "XFade=25 \r\n"
    "[Denoise]\r\n"
    "Value=3\r\n"
    "[Fading]\r\n"
    "XFade=never read";

class SaveIniTest : public ::testing::Test {
  protected:
    std::string IniPath() const { return dir / "Morvek.ini"; }

    // A model as Init leaves it for `ini`.
    WindowModel Loaded(const std::string& ini) {
        // The file has to be there before Init runs. Tests call Loaded several times on one folder
        // and rely on each call replacing the text of the previous one.
        dir.Write("Morvek.ini", ini);
        WindowModel model;
        Init(model, desktop);
        return model;
    }

    // Declared before desktop, whose initializer reads dir.Path(); members are initialized in the
    // order of declaration.
    TempDir dir;
    FakeDesktop desktop{dir.Path()};
};

// The two duplicates in the text, IOFade=shadowed and the second [Fading], must survive untouched:
// the first key of the first section is the one read, so it is also the one written.
TEST_F(SaveIniTest, ChangesOnlyTheFourValuesWhereTheyStand) {
    WindowModel model = Loaded(kMessy);
    // The old folder stands in quotes in the file, and the new one is expected between the same
    // quotes with the blanks around them kept.
    model.SourceFolder = "/films/new/";
    // Text that is no number is stored as typed: "IOFade =   50" becomes "IOFade =   abc".
    model.FadeLength.Text = "abc";
    model.CrossFadeLength.Text = "7";
    model.Denoise.SetItemIndex(4);
    SaveIni(model, desktop);

    EXPECT_EQ(ReadAll(IniPath()),
              "; my settings\r\n"
              "\r\n"
              "[ common ]\r\n"
              "VDubPath = C:\\vdub\\\r\n"
              "  vidpath\t=  \"/films/new/\"   \r\n"
              "Unknown=keep me\n"
              "\n"
              "[BeSweet]\r\n"
              "MP3=-core( -input \"%in\" -output \"%out.mp3\" )\r\n"
              "# not a comment=1\r\n"
              "[fading]\r\n"
              ";IOFade=commented\r\n"
              "IOFade =   abc\r\n"
              "IOFade=shadowed\r\n"
              "XFade=7 \r\n"
              "[Denoise]\r\n"
              "Value=4\r\n"
              "[Fading]\r\n"
              "XFade=never read");
}

TEST_F(SaveIniTest, ClosingWithoutChangesLeavesTheFileAsItWas) {
    // Read from the source tree, so the test follows the settings file as it is there.
    const std::string bundled = ReadAll(MORVEK_TEST_DATA_DIR "../../Morvek.ini");
    for (const std::string& ini : {std::string(kMessy), bundled}) {
        const WindowModel model = Loaded(ini);
        SaveIni(model, desktop);
        // The bundled file has no VidPath: the program folder read as its default is added.
        const ProfileFile saved(ReadAll(IniPath()));
        EXPECT_EQ(saved.Value("Common", "VidPath"), model.SourceFolder);
        if (ini == kMessy) {
            EXPECT_EQ(ReadAll(IniPath()), ini);
        } else {
            // This tail fits only while the bundled file uses LF, ends in a line break, has no
            // [Common] section and already holds the fades and the denoise value as they are
            // loaded. A change to that file in one of these points has to be followed here.
            EXPECT_EQ(ReadAll(IniPath()), ini + "\n[Common]\nVidPath=" + dir.Path() + "\n");
        }
    }
}

// The file stops after "XFade=25" without a line break, so the save has to end that line before it
// can add IOFade. VidPath goes below the last key of [Common] and above its closing comment, and
// [Denoise], missing altogether, goes to the end after a blank line. IOFade=50 is the value the
// model holds when the file names none.
TEST_F(SaveIniTest, AddsMissingKeysAndSections) {
    WindowModel model = Loaded(
        "[Common]\r\n"
        "VDubPath=/vdub/\r\n"
        "; end of common\r\n"
        "[Fading]\r\n"
        "XFade=25");
    model.SourceFolder = "/films/";
    // An index of -1 is not stored as such; the expected file gets Value=0.
    model.Denoise.ItemIndex = -1;  // the user typed a text of their own
    SaveIni(model, desktop);

    EXPECT_EQ(ReadAll(IniPath()),
              "[Common]\r\n"
              "VDubPath=/vdub/\r\n"
              "VidPath=/films/\r\n"
              "; end of common\r\n"
              "[Fading]\r\n"
              "XFade=25\r\n"
              "IOFade=50\r\n"
              "\r\n"
              "[Denoise]\r\n"
              "Value=0\r\n");
}

// Loaded is not used here, so SaveIni starts without a file. The blanks around the folder and the
// quotes in the fade text would be stripped on reading if they were written bare, so they come
// back whole only if the save puts a pair of quotes around them.
TEST_F(SaveIniTest, CreatesAMissingFileThatInitReadsBack) {
    WindowModel model;
    model.SourceFolder = " /odd folder/ ";
    model.FadeLength.Text = "\"quoted\"";
    model.CrossFadeLength.Text = "12";
    model.Denoise.SetItemIndex(2);
    SaveIni(model, desktop);

    WindowModel reread;
    Init(reread, desktop);
    // Init reports problems through Messages; an empty list shows it took the new file without
    // complaint.
    EXPECT_TRUE(desktop.Messages.empty());
    EXPECT_EQ(reread.SourceFolder, model.SourceFolder);
    EXPECT_EQ(reread.FadeLength.Text, model.FadeLength.Text);
    EXPECT_EQ(reread.CrossFadeLength.Text, "12");
    EXPECT_EQ(reread.Denoise.ItemIndex, 2);
}

TEST_F(SaveIniTest, ThePreviewsPlaceAndFrameAreKeptOnceItWasUsed) {
    // Never used: no section of its own appears.
    WindowModel model = Loaded("[Fading]\r\nXFade=25\r\n");
    SaveIni(model, desktop);
    EXPECT_EQ(ProfileFile(ReadAll(IniPath())).Entries("Preview").size(), 0u);

    // A negative Left is a valid place and must come back as it was.
    model.Preview = {true, -1200, 40, "/films/my film.AVS", 1499};
    SaveIni(model, desktop);
    EXPECT_EQ(Loaded(ReadAll(IniPath())).Preview, model.Preview);

    // A place is taken only with both numbers; a frame that is no number counts as the first.
    const WindowModel odd = Loaded("[Preview]\nLeft=12\nTop=x\nScript=/a.avs\nFrame=-4\n");
    // Left=12 is dropped together with the unreadable Top, so both are 0, while the script name is
    // kept.
    EXPECT_EQ(odd.Preview, (PreviewPlace{false, 0, 0, "/a.avs", 0}));
}

TEST_F(SaveIniTest, AFileAsEditorsSaveItIsReadWholeAndKeepsItsEncoding) {
    // [Common] on the first line, right after the mark.
    const std::u16string before =
        u"[Common]\r\nVDubPath=/vdub/\r\nVidPath=/films/\u00e9t\u00e9/\r\nAVISplitPath=/split/\r\n"
        u"[Fading]\r\nIOFade=60\r\n";
    // Besides the new VidPath, the save adds the XFade and [Denoise] entries that the text before
    // lacks.
    const std::u16string after =
        u"[Common]\r\nVDubPath=/vdub/\r\nVidPath=/films/hiver/\r\nAVISplitPath=/split/\r\n"
        u"[Fading]\r\nIOFade=60\r\nXFade=25\r\n\r\n[Denoise]\r\nValue=0\r\n";
    // The same text as the UTF-16 one, with each accented letter as its two UTF-8 bytes.
    const std::string utf8Before =
        "[Common]\r\nVDubPath=/vdub/\r\nVidPath=/films/\xC3\xA9t\xC3\xA9/\r\nAVISplitPath=/split/"
        "\r\n"
        "[Fading]\r\nIOFade=60\r\n";
    const std::string utf8After =
        "[Common]\r\nVDubPath=/vdub/\r\nVidPath=/films/hiver/\r\nAVISplitPath=/split/\r\n"
        "[Fading]\r\nIOFade=60\r\nXFade=25\r\n\r\n[Denoise]\r\nValue=0\r\n";
    // The UTF-8 byte order mark. It must be in the saved file again, once and at the very start.
    const std::string mark = "\xEF\xBB\xBF";
    const struct {
        const char* label;
        std::string before;
        std::string after;
    } files[] = {
        {"UTF-8 mark", mark + utf8Before, mark + utf8After},
        {"UTF-16", test::Utf16Bytes(before), test::Utf16Bytes(after)},
        {"UTF-16 big-endian", test::Utf16Bytes(before, false), test::Utf16Bytes(after, false)},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.label);
        WindowModel model = Loaded(file.before);
        // The folders from [Common] are found only if the mark is taken off before the first
        // header is matched.
        EXPECT_EQ(model.VirtualDubFolder.Text, "/vdub/");
        EXPECT_EQ(model.SourceFolder, test::NativeText("/films/\xC3\xA9t\xC3\xA9/"));
        EXPECT_EQ(model.SplitToolFolder, "/split/");
        EXPECT_EQ(model.FadeLength.Text, "60");
        model.SourceFolder = "/films/hiver/";
        SaveIni(model, desktop);
        EXPECT_EQ(ReadAll(IniPath()), file.after);
    }
}

TEST_F(SaveIniTest, AReadOnlyFileRaisesTheWriteErrorAndStaysUnchanged) {
    WindowModel model = Loaded(kMessy);
    // With a changed value, the comparison at the end can tell a refused write from one that went
    // through.
    model.FadeLength.Text = "99";
    ASSERT_EQ(::chmod(IniPath().c_str(), 0444), 0);
    try {
        SaveIni(model, desktop);
        FAIL() << "wrote a read-only file";
    } catch (const ProfileWriteError& error) {
        EXPECT_EQ(std::string(error.what()), "In " + IniPath() + " kann nicht geschrieben werden");
    }
    EXPECT_EQ(ReadAll(IniPath()), kMessy);
}

TEST_F(SaveIniTest, AValueWithALineBreakIsRefusedAndNothingIsWritten) {
    WindowModel model = Loaded(kMessy);
    model.FadeLength.Text = "10";  // would be stored, were the whole save not refused
    // Written as it is, this would end the XFade line and start a VDubPath line of its own.
    model.CrossFadeLength.Text = "5\r\nVDubPath=/evil/";
    try {
        SaveIni(model, desktop);
        FAIL() << "stored a line break";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("XFade"), std::string::npos) << error.what();
    }
    // IOFade still reads 50 although its new value was valid: one refused value holds back the
    // whole save.
    EXPECT_EQ(ReadAll(IniPath()), kMessy);
}

}  // namespace
}  // namespace morvek
