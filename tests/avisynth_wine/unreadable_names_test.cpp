// A source and a script named with characters the code page of Wine's locale cannot hold (日本, Ω
// under the Western European one of the C locale), which AviSynth under Wine reads its arguments
// and its scripts in: Save writes the source's short name into the script, the check is given the
// script's short name and shows the clip's facts, and the preview shows its frames. The script
// field names the script relative to the current folder, as a user may type it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "avisynth/preview_child.h"
#include "avisynth/script_opener.h"
#include "fake_desktop.h"
#include "model/window_model.h"
#include "runner/short_name.h"
#include "runner/wine.h"
#include "script/composer.h"
#include "script/script_check.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "uncompressed_avi.h"

namespace morvek::test {
namespace {

namespace fs = std::filesystem;

constexpr int kStartLimit = 120;

// The user's AviSynth under Wine, asked through the real child as the window asks it.
class WineAvisynthDesktop : public FakeDesktop {
  public:
    using FakeDesktop::FakeDesktop;
    bool HasAvisynth() override { return true; }
    ScriptOpening OpenScript(const std::string& path) override {
        OpenedScripts.push_back(path);
        return OpenScriptInChild(AvisynthProgram, path, kStartLimit, {});
    }
};

TEST(UnreadableNamesUnderWine, TheCheckShowsTheClipAndThePreviewItsFrames) {
    if (std::getenv("WINEPREFIX") == nullptr) {
        GTEST_FAIL() << "no WINEPREFIX: run through cmake/wine-run";
    }
    ASSERT_TRUE(FindWineLoader()) << "Wine is not on PATH";
    const ScopedEnv locale("LC_ALL", "C.UTF-8");
    TempDir tmp;
    const std::string prog = tmp.MakeDir("prog") + "/";
    const std::string child = prog + "morvek-avisynth.exe";
    fs::copy_file(MORVEK_TEST_AVISYNTH_CHILD, child);
    for (const auto& entry :
         fs::directory_iterator(std::string(MORVEK_TEST_AVISYNTH_FOLDERS) + "avisynth")) {
        fs::copy_file(entry.path(), prog + entry.path().filename().string());
    }
    const std::string folder = tmp.MakeDir("日本 Ω") + "/";
    const std::string source = tmp.Write("日本 Ω/日本 Ω film.avi", NumberedAvi(64, 48, 4));
    WineAvisynthDesktop desktop(prog);
    desktop.AvisynthProgram = child;
    WindowModel model;
    model.Sources.Lines.Add(source);
    model.ScriptPath.Text = "日本 Ω film.avs";

    const fs::path before = fs::current_path();
    fs::current_path(folder);
    SaveAVS(model, desktop);
    PreviewScript(model, desktop);
    fs::current_path(before);

    const std::string script = folder + "日本 Ω film.avs";
    const std::string written = ReadAll(script);
    EXPECT_EQ(written, "AVISource(\"" + ShortPathName(child, source).value_or("?") + "\")\r\n");
    EXPECT_EQ(written.find("日本"), std::string::npos) << written;

    EXPECT_TRUE(desktop.Messages.empty()) << desktop.Messages.at(0).Text;
    ASSERT_EQ(desktop.Notes.size(), 1u);
    EXPECT_EQ(desktop.Notes[0],
              "日本 Ω film.avs: 4 frames (0:00), 64x48 RGB24, 25 fps, no audio - F5: preview");

    ASSERT_EQ(desktop.Previews, std::vector<std::string>{script});
    ScriptOpening opening;
    const std::unique_ptr<PreviewChild> preview =
        PreviewChild::Start(child, script, kStartLimit, {}, opening);
    ASSERT_NE(preview, nullptr) << static_cast<int>(opening.Result) << " " << opening.Error;
    const FrameAnswer frame = preview->Frame(2, kStartLimit, {});
    ASSERT_EQ(frame.Result, FrameAnswer::Outcome::Shown) << frame.Error;
    ASSERT_EQ(frame.Image.Width, 64);
    const size_t at = (static_cast<size_t>(5) * 64 + 40) * 4;
    const Bgr top = NumberedTop(2);
    EXPECT_EQ(frame.Image.Pixels.at(at), top.Blue);
    EXPECT_EQ(frame.Image.Pixels.at(at + 1), top.Green);
    EXPECT_EQ(frame.Image.Pixels.at(at + 2), top.Red);
}

}  // namespace
}  // namespace morvek::test
