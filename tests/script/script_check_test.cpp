// What the user learns after a script was written, when AviSynth is installed.
#include "script/script_check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/path.h"
#include "fake_desktop.h"
#include "script/composer.h"
#include "temp_dir.h"

namespace morvek {
namespace {

using Outcome = ScriptOpening::Outcome;
using test::FakeDesktop;
using test::TempDir;

TEST(ClipFactsText, SaysFramesDurationSizeFormatRateAndAudio) {
    const struct {
        ClipFacts clip;
        const char* text;
    } cases[] = {
        {{1500, 25, 1, 700, 560, "YUY2", 48000, 2},
         "1500 frames (1:00), 700x560 YUY2, 25 fps, audio 48 kHz stereo"},
        // Whole seconds, cut down; hours once there are any.
        {{1499, 25, 1, 720, 576, "RGB24", 44100, 1},
         "1499 frames (0:59), 720x576 RGB24, 25 fps, audio 44.1 kHz mono"},
        {{223875, 25, 1, 720, 576, "YV12", 22050, 6},
         "223875 frames (2:29:15), 720x576 YV12, 25 fps, audio 22.05 kHz 6 channels"},
        {{1, 30000, 1001, 640, 480, "YV12", 0, 0},
         "1 frame (0:00), 640x480 YV12, 29.97 fps, no audio"},
        {{0, 24000, 1001, 640, 480, "Y8", 0, 2},
         "0 frames (0:00), 640x480 Y8, 23.976 fps, no audio"},
        // Even AviSynth's largest values make no overflow.
        {{2147483647, 1, 4294967295, 8, 8, "RGB32", 2147483647, 2147483647},
         "2147483647 frames (2562047786225645:47:45), 8x8 RGB32, 0 fps, audio 2147483.647 kHz "
         "2147483647 channels"},
        {{0, 25, 1, 0, 0, "", 48000, 2}, "no video, audio 48 kHz stereo"},
        {{3, 0, 1, 2, 2, "YUY2", 0, 0}, "3 frames, 2x2 YUY2, no audio"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClipFactsText(c.clip), c.text);
    }
}

TEST(OpenWrittenScript, ShowsTheClipInTheCaptionAndAnyFailureInOneBox) {
    const std::string script = test::Native("/v/movie.AVS");
    const struct {
        ScriptOpening opening;
        const char* note;     // empty: none
        const char* message;  // after the script's path; empty: none
    } cases[] = {
        {test::Opening(Outcome::Opened, {1500, 25, 1, 700, 560, "YUY2", 48000, 2}),
         "movie.AVS: 1500 frames (1:00), 700x560 YUY2, 25 fps, audio 48 kHz stereo - F5: preview",
         ""},
        {test::Opening(Outcome::Refused, {},
                       "Crop: YUV image can only be cropped by Mod 2 (left side).\n"
                       "(movie.AVS, line 3)"),
         "", ":\n\nCrop: YUV image can only be cropped by Mod 2 (left side).\n(movie.AVS, line 3)"},
        {test::Opening(Outcome::TimedOut, {}, "", 0, 30), "",
         ":\n\nAviSynth did not answer within 30 s"},
        // ... and the child could not be stopped: it is named.
        {[] {
             ScriptOpening stuck = test::Opening(Outcome::TimedOut, {}, "", 0, 30);
             stuck.NotStopped = "W:\\morvek.exe (process 7) could not be stopped";
             return stuck;
         }(),
         "",
         ":\n\nAviSynth did not answer within 30 s\n\nW:\\morvek.exe (process 7) could not be "
         "stopped"},
        {test::Opening(Outcome::NoAnswer, {}, "", 0xC0000005), "",
         ":\n\nAviSynth ended without an answer (exit code 0xC0000005)"},
        // Under Wine: a name no Windows program can open, and a Wine without its 32-bit part.
        {test::Opening(Outcome::NotChecked, {}, "a Windows program cannot open a name with :"),
         "movie.AVS: not checked by AviSynth: a Windows program cannot open a name with :", ""},
        {test::Opening(Outcome::NoWine32, {}, "Install Wine's 32-bit part."), "",
         ":\n\nInstall Wine's 32-bit part."},
        // A DLL by that name that is no AviSynth of this program's: as without one.
        {test::Opening(Outcome::NoAviSynth, {}, "AviSynth.dll cannot be loaded"), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opening.Error);
        FakeDesktop desktop;
        desktop.Avisynth = c.opening;
        OpenWrittenScript(script, desktop);
        EXPECT_EQ(desktop.OpenedScripts, std::vector<std::string>{script});
        // Whatever the answer, a preview of this script shows it anew.
        EXPECT_EQ(desktop.WrittenScripts, std::vector<std::string>{script});
        // The window says what it waits for.
        ASSERT_EQ(desktop.ProgressReports.size(), 1u);
        EXPECT_EQ(desktop.ProgressReports[0].Batch, "AviSynth");
        EXPECT_EQ(desktop.ProgressReports[0].File, script);
        EXPECT_EQ(desktop.IdleReports, 1);
        EXPECT_EQ(desktop.Notes,
                  *c.note ? std::vector<std::string>{c.note} : std::vector<std::string>{});
        if (*c.message) {
            ASSERT_EQ(desktop.Messages.size(), 1u);
            const std::string prefix =
                c.opening.Result == Outcome::Refused ? "AviSynth cannot open " : "";
            EXPECT_EQ(desktop.Messages[0].Text, prefix + script + c.message);
        } else {
            EXPECT_TRUE(desktop.Messages.empty());
        }
    }
}

TEST(OpenWrittenScript, SaveOpensTheWrittenScriptAndWithoutAviSynthNothingHappens) {
    TempDir dir;
    WindowModel model;
    model.Sources.Lines.Add(dir.Write("capture.avi", "video"));
    model.ScriptPath.Text = dir / "out.avs";

    FakeDesktop without(dir / "prog/");
    SaveAVS(model, without);
    EXPECT_TRUE(test::Exists(model.ScriptPath.Text));
    EXPECT_TRUE(without.OpenedScripts.empty());
    EXPECT_TRUE(without.ProgressReports.empty());
    EXPECT_TRUE(without.Messages.empty());
    EXPECT_TRUE(without.WrittenScripts.empty());

    FakeDesktop with(dir / "prog/");
    with.Avisynth = test::Opening(Outcome::Refused, {}, "Script error");
    bool writtenWhenOpened = false;
    std::remove(model.ScriptPath.Text.c_str());
    with.WhileRunning = [&] { writtenWhenOpened = test::Exists(model.ScriptPath.Text); };
    SaveAVS(model, with);
    EXPECT_EQ(with.OpenedScripts, std::vector<std::string>{model.ScriptPath.Text});
    EXPECT_TRUE(writtenWhenOpened);
    // The script stays written.
    EXPECT_TRUE(test::Exists(model.ScriptPath.Text));
    EXPECT_EQ(with.Messages.size(), 1u);
}

// The script field is free text: "film.avs" is written in the current folder, and AviSynth, in a
// process started elsewhere, is asked about that file by its whole path, after Save and on F5.
TEST(OpenWrittenScript, ARelativeScriptNameReachesAviSynthAsTheFileSaveWrote) {
    TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    WindowModel model;
    model.Sources.Lines.Add(dir.Write("capture.avi", "video"));
    model.ScriptPath.Text = "film.avs";
    FakeDesktop desktop(dir / "prog/");
    desktop.Avisynth = test::Opening(Outcome::Opened);

    SaveAVS(model, desktop);
    PreviewScript(model, desktop);
    std::filesystem::current_path(before);

    const std::string written = dir / "film.avs";
    EXPECT_TRUE(test::Exists(written));
    EXPECT_EQ(desktop.OpenedScripts, std::vector<std::string>{written});
    EXPECT_EQ(desktop.WrittenScripts, std::vector<std::string>{written});
    EXPECT_EQ(desktop.Previews, std::vector<std::string>{written});
    EXPECT_TRUE(desktop.Messages.empty());
}

TEST(PreviewScript, ShowsTheNamedScriptOrSaysInOneBoxWhatToDo) {
    TempDir dir;
    const std::string saved = dir.Write("saved.avs", "BlankClip()");
    const struct {
        std::string script;
        bool avisynth;
        const char* message;  // the start of the one box; empty: the preview is shown
    } cases[] = {
        {saved, true, ""},
        {"", true, "F5 shows the frames of the script named in the script field"},
        {saved, false,
         "F5 shows the frames your AviSynth makes of the script, but it cannot be reached "
         "here.\n\nInstall AviSynth."},
        {dir / "unsaved.avs", true, "does not exist yet: Save writes it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        FakeDesktop desktop;
        if (c.avisynth) {
            desktop.Avisynth = test::Opening(Outcome::Opened);
        }
        WindowModel model;
        model.ScriptPath.Text = c.script;
        PreviewScript(model, desktop);
        if (*c.message) {
            ASSERT_EQ(desktop.Messages.size(), 1u);
            EXPECT_NE(desktop.Messages[0].Text.find(c.message), std::string::npos)
                << desktop.Messages[0].Text;
            EXPECT_TRUE(desktop.Previews.empty());
        } else {
            EXPECT_TRUE(desktop.Messages.empty());
            EXPECT_EQ(desktop.Previews, std::vector<std::string>{saved});
        }
        // Only the preview asks AviSynth, not the key.
        EXPECT_TRUE(desktop.OpenedScripts.empty());
    }
}

}  // namespace
}  // namespace morvek
