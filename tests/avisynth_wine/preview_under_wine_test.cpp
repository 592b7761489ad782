// The preview's frames from the user's AviSynth under Wine: the 32-bit child started through Wine
// by the Linux parent, with the AviSynth+ core built as a 32-bit Windows DLL beside it, in each
// kind of AviSynth.dll the users have, and scripts whose frames are known to the pixel. Wine comes
// from PATH, the prefix from WINEPREFIX (a prefix of the build's, made by cmake/wine-run). Every
// start of the child costs seconds under emulation: each test asks one child for several frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "avisynth/preview_child.h"
#include "base/text.h"
#include "runner/wine.h"
#include "temp_dir.h"
#include "uncompressed_avi.h"

namespace morvek::test {
namespace {

namespace fs = std::filesystem;
using Outcome = FrameAnswer::Outcome;

// Wine's start of a 32-bit program under qemu takes seconds; AviSynth's start more.
constexpr int kStartLimit = 120;
constexpr int kFrameLimit = 60;

Bgr PixelAt(const FrameImage& image, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * image.Width + x) * 4;
    return {image.Pixels.at(at), image.Pixels.at(at + 1), image.Pixels.at(at + 2)};
}

std::string Show(const Bgr& colour) {
    return "(b " + std::to_string(colour.Blue) + ", g " + std::to_string(colour.Green) + ", r " +
           std::to_string(colour.Red) + ")";
}

class PreviewUnderWine : public testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("WINEPREFIX") == nullptr) {
            GTEST_FAIL() << "no WINEPREFIX: run through cmake/wine-run";
        }
        ASSERT_TRUE(FindWineLoader()) << "Wine is not on PATH";
    }

    // The user's AviSynth of one kind, installed beside the child, where Wine's loader looks
    // first for the child's DLLs.
    void InstallAvisynth(const char* kind = "avisynth") {
        fs::copy_file(MORVEK_TEST_AVISYNTH_CHILD, child);
        for (const auto& entry :
             fs::directory_iterator(std::string(MORVEK_TEST_AVISYNTH_FOLDERS) + kind)) {
            fs::copy_file(entry.path(), tmp / ("prog/" + entry.path().filename().string()));
        }
    }

    // A script as the window writes one, with the FrameTrap stand-in plugin at hand.
    std::string Script(const std::string& name, const std::string& text) {
        const std::string plugin = *PathUnderWine(
            std::string(MORVEK_TEST_AVISYNTH_FOLDERS) + "avisynth-plugins/" + "FrameTrap.dll",
            "Z:");
        return tmp.Write(name, "LoadPlugin(\"" + plugin + "\")\r\n" + text + "\r\n");
    }

    std::unique_ptr<PreviewChild> Start(const std::string& script, ScriptOpening& opening) {
        int callbacks = 0;
        std::unique_ptr<PreviewChild> preview = PreviewChild::Start(
            child, script, kStartLimit,
            [&] {
                ++callbacks;
                return true;
            },
            opening);
        EXPECT_GT(callbacks, 0);
        return preview;
    }

    TempDir tmp;
    std::string child = tmp.MakeDir("prog") + "/morvek-avisynth.exe";
};

struct AvisynthKind {
    const char* Name;
    const char* Folder;
};
// The core as the official builds are (__stdcall, undecorated names, frame accessors), and
// stand-ins in front of it as GCC builds are (__cdecl, with the accessors) and as 2.5 is
// (decorated names only and no accessors: the frame's fields are read).
constexpr AvisynthKind kAvisynthKinds[] = {{"StdcallUndecorated", "avisynth"},
                                           {"CdeclUndecorated", "avisynth-cdecl"},
                                           {"StdcallDecoratedOnly", "avisynth-decorated"}};

class EachAvisynth : public PreviewUnderWine, public testing::WithParamInterface<AvisynthKind> {};
INSTANTIATE_TEST_SUITE_P(Kinds, EachAvisynth, testing::ValuesIn(kAvisynthKinds),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_P(EachAvisynth, ServesTheFramesAskedForCroppedAndTopRowFirst) {
    InstallAvisynth(GetParam().Folder);
    const std::string avi = tmp.Write("numbered.avi", NumberedAvi(720, 576, 6));
    const std::string script = Script(
        "numbered.avs", "AVISource(\"" + *PathUnderWine(avi, "Z:") + "\")\r\nCrop(13,8,700,560)");
    ScriptOpening opening;
    std::unique_ptr<PreviewChild> preview = Start(script, opening);
    ASSERT_NE(preview, nullptr) << static_cast<int>(opening.Result) << " " << opening.Error;
    EXPECT_EQ(opening.Clip.Width, 700);
    EXPECT_EQ(opening.Clip.Height, 560);
    EXPECT_EQ(opening.Clip.Frames, 6);
    EXPECT_EQ(opening.Clip.ColourFormat, "RGB24");  // the script's own; served converted

    // The source's top half ends at its row 288, which Crop's 8 rows from the top make row 280;
    // its white edge columns are cut off by Crop's 13 but for three.
    for (const int number : {5, 0, 3}) {
        SCOPED_TRACE(number);
        const FrameAnswer frame = preview->Frame(number, kFrameLimit, {});
        ASSERT_EQ(frame.Result, Outcome::Shown) << frame.Error;
        ASSERT_EQ(frame.Image.Width, 700);
        ASSERT_EQ(frame.Image.Height, 560);
        for (const auto& [x, y, colour] :
             {std::tuple{3, 0, NumberedTop(number)}, std::tuple{699, 0, NumberedTop(number)},
              std::tuple{3, 279, NumberedTop(number)}, std::tuple{3, 280, NumberedBottom(number)},
              std::tuple{699, 559, NumberedBottom(number)}, std::tuple{2, 0, kNumberedEdge},
              std::tuple{0, 559, kNumberedEdge}}) {
            EXPECT_EQ(Show(PixelAt(frame.Image, x, y)), Show(colour)) << x << "," << y;
        }
    }
}

TEST_F(PreviewUnderWine, AClipOfAnotherFormatIsConvertedAndAFrameAviSynthCannotMakeIsReported) {
    InstallAvisynth();
    const std::string script =
        Script("yv12.avs",
               "BlankClip(length=4, width=64, height=48, pixel_type=\"YV12\", color=$FF8040)\r\n"
               "FrameTrap(2, \"fail\")");
    ScriptOpening opening;
    std::unique_ptr<PreviewChild> preview = Start(script, opening);
    ASSERT_NE(preview, nullptr) << static_cast<int>(opening.Result) << " " << opening.Error;
    EXPECT_EQ(opening.Clip.ColourFormat, "YV12");

    for (const int number : {0, 3}) {
        const FrameAnswer frame = preview->Frame(number, kFrameLimit, {});
        ASSERT_EQ(frame.Result, Outcome::Shown) << frame.Error;
        ASSERT_EQ(frame.Image.Width, 64);
        // Through YUV and back: near the colour asked for, not exactly it.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 47}}) {
            const Bgr pixel = PixelAt(frame.Image, x, y);
            EXPECT_NEAR(pixel.Red, 0xFF, 4) << Show(pixel);
            EXPECT_NEAR(pixel.Green, 0x80, 4) << Show(pixel);
            EXPECT_NEAR(pixel.Blue, 0x40, 4) << Show(pixel);
        }
    }
    const FrameAnswer refused = preview->Frame(2, kFrameLimit, {});
    EXPECT_EQ(refused.Result, Outcome::Failed);
    EXPECT_NE(refused.Error.find("FrameTrap: frame refused"), std::string::npos) << refused.Error;
    const FrameAnswer beyond = preview->Frame(4, kFrameLimit, {});
    EXPECT_EQ(beyond.Result, Outcome::Failed);
    EXPECT_EQ(beyond.Error, "There is no frame 4: the clip has 4 frames.");
    // The child goes on serving.
    EXPECT_EQ(preview->Frame(1, kFrameLimit, {}).Result, Outcome::Shown);
}

TEST_F(PreviewUnderWine, APluginThatHangsOrCrashesOnAFrameTakesOnlyItsChild) {
    InstallAvisynth();
    const std::string blank =
        "BlankClip(length=3, width=64, height=48, pixel_type=\"RGB32\", color=$204060)";
    ScriptOpening opening;

    std::unique_ptr<PreviewChild> preview =
        Start(Script("hang.avs", blank + "\r\nFrameTrap(1, \"hang\")"), opening);
    ASSERT_NE(preview, nullptr) << opening.Error;
    EXPECT_EQ(preview->Frame(0, kFrameLimit, {}).Result, Outcome::Shown);
    int callbacks = 0;
    const FrameAnswer hung = preview->Frame(1, 5, [&] {
        ++callbacks;
        return true;
    });
    EXPECT_EQ(hung.Result, Outcome::TimedOut);
    EXPECT_EQ(hung.LimitSeconds, 5);
    EXPECT_GT(callbacks, 20);
    EXPECT_FALSE(preview->Running());
    EXPECT_EQ(preview->Frame(2, kFrameLimit, {}).Result, Outcome::NoAnswer);

    preview = Start(Script("crash.avs", blank + "\r\nFrameTrap(1, \"crash\")"), opening);
    ASSERT_NE(preview, nullptr) << opening.Error;
    EXPECT_EQ(preview->Frame(0, kFrameLimit, {}).Result, Outcome::Shown);
    const FrameAnswer crashed = preview->Frame(1, kFrameLimit, {});
    EXPECT_EQ(crashed.Result, Outcome::NoAnswer);
    EXPECT_NE(crashed.ExitCode, 0u);
    EXPECT_FALSE(preview->Running());

    // A new child serves the same frame of a script without the trap, to the pixel.
    preview = Start(Script("blank.avs", blank), opening);
    ASSERT_NE(preview, nullptr) << opening.Error;
    const FrameAnswer frame = preview->Frame(1, kFrameLimit, {});
    ASSERT_EQ(frame.Result, Outcome::Shown) << frame.Error;
    EXPECT_EQ(Show(PixelAt(frame.Image, 0, 0)), Show(Bgr{0x60, 0x40, 0x20}));
    EXPECT_EQ(Show(PixelAt(frame.Image, 63, 47)), Show(Bgr{0x60, 0x40, 0x20}));
}

}  // namespace
}  // namespace morvek::test
