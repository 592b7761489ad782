// The frame map of written scripts against what a real AviSynth+ core shows in every frame: the
// sources give clips whose every frame has a colour of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "avisynth_core.h"
#include "base/files.h"
#include "base/text.h"
#include "fake_desktop.h"
#include "model/window_model.h"
#include "script/composer.h"
#include "script/frame_map.h"
#include "script/script_string.h"
#include "stand_ins.h"
#include "temp_dir.h"
#include "test_platform.h"

namespace morvek {
namespace {

using test::SourceClip;

// The colour of frame k of the joined sources: red 250, green and blue far apart from those of
// any other frame (31 and 97 are prime to 200, so no two of the first 200 frames share them).
constexpr uint32_t kRed = 250;
uint32_t Green(int64_t k) {
    return static_cast<uint32_t>(k * 31 % 200 + 40);
}
uint32_t Blue(int64_t k) {
    return static_cast<uint32_t>(k * 97 % 200 + 40);
}
uint32_t Colour(int64_t k) {
    return kRed << 16 | Green(k) << 8 | Blue(k);
}

// Clips of single frames of those colours, joined: frames `first` to `first + count - 1`.
constexpr const char* kColouredFrames = R"avs(
function MorvekFrames(int first, int count) {
    half = count / 2
    return count == 1 ? BlankClip(length=1, width=8, height=8, fps=25, audio_rate=0, \
        pixel_type="RGB32", color=250 * 65536 + (first * 31 % 200 + 40) * 256 + \
        (first * 97 % 200 + 40)) \
        : MorvekFrames(first, half) + MorvekFrames(first + half, count - half)
}
)avs";

// Whether `shown` is frame k's colour dimmed towards black: every channel scaled by the same
// factor (the red one tells it), up to the rounding of the fades one over the other.
std::string Hex(uint32_t colour) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "#";
    for (int shift = 20; shift >= 0; shift -= 4) {
        text += kDigits[colour >> shift & 0xF];
    }
    return text;
}

::testing::AssertionResult DimmedColourOf(uint32_t shown, int64_t k) {
    const int red = static_cast<int>(shown >> 16 & 0xFF);
    const int green = static_cast<int>(shown >> 8 & 0xFF);
    const int blue = static_cast<int>(shown & 0xFF);
    const double factor = red / static_cast<double>(kRed);
    if (red == 0 || red >= static_cast<int>(kRed) || std::abs(green - Green(k) * factor) > 2.5 ||
        std::abs(blue - Blue(k) * factor) > 2.5) {
        return ::testing::AssertionFailure()
               << "colour " << Hex(shown) << " is not " << Hex(Colour(k)) << " dimmed";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Shows(uint32_t shown, const FrameOrigin& origin) {
    if (origin.Added()) {
        if (shown == 0) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "colour " << Hex(shown) << " is not black";
    }
    if (origin.Faded) {
        return DimmedColourOf(shown, origin.SourceFrame);
    }
    if (shown == Colour(origin.SourceFrame)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "colour " << std::hex << shown << " is not " << Colour(origin.SourceFrame);
}

struct Row {
    const char* ranges;  // start:length entries, as the job reader gives them
    std::vector<int64_t> sourceFrames;
    bool crossFade;
    bool fadeInOut;
};

class FrameMapEvaluation : public testing::Test {
  protected:
    // An AVI file whose video stream header gives `frames`: what AVISource reports for it.
    std::string AviOf(const std::string& name, int64_t frames) {
        std::string bytes = test::ReadAll(MORVEK_TEST_DATA_DIR "avi/pal_720x576.avi");
        const size_t length = bytes.find("strh") + 8 + 32;
        for (int i = 0; i < 4; ++i) {
            bytes.at(length + i) = static_cast<char>(frames >> (8 * i) & 0xFF);
        }
        return dir.Write(name, bytes);
    }

    void Check(const Row& row) {
        model = WindowModel();
        std::vector<SourceClip> clips;
        int64_t first = 0;
        for (size_t i = 0; i < row.sourceFrames.size(); ++i) {
            const int64_t frames = row.sourceFrames[i];
            const std::string path =
                AviOf("part" + IntToStr(static_cast<int64_t>(i + 1)) + ".avi", frames);
            model.Sources.Lines.Add(path);
            clips.push_back(
                {path, "MorvekFrames(" + IntToStr(first) + ", " + IntToStr(frames) + ")"});
            first += frames;
        }
        model.JobFile.Text = dir.Write("job.vcf", "VirtualDub.subset.Clear();\r\n");
        for (const auto& range : Split(row.ranges, ' ')) {
            model.Ranges.Lines.Add(std::string(range));
        }
        model.CrossFade.Checked = row.crossFade;
        model.CrossFadeLength.Text = "3";
        model.FadeInOut.Checked = row.fadeInOut;
        model.FadeLength.Text = "2";
        model.ScriptPath.Text = dir / "out.avs";
        SaveAVS(model, desktop);

        const std::string script = test::ReadAll(model.ScriptPath.Text);
        SCOPED_TRACE(script);
        const auto paths = FrameMap::SourcePaths(script);
        ASSERT_TRUE(paths);
        const auto map = FrameMap::Read(script, SourceFilesOf(*paths));
        ASSERT_TRUE(map);

        const std::string driver =
            dir.Write("driver.avs", test::StandIns(clips) + kColouredFrames + "\nImport(" +
                                        ScriptString(model.ScriptPath.Text) + ")\n");
        const test::FrameColours shown = test::AvisynthCore().ImportColours(driver);
        ASSERT_EQ(shown.Error, "");
        ASSERT_EQ(static_cast<int64_t>(shown.Colours.size()), map->ScriptFrames());
        for (int64_t frame = 0; frame < map->ScriptFrames(); ++frame) {
            const FrameOrigin origin = map->Origin(frame);
            ++(origin.Added() ? added : origin.Faded ? faded : plain);
            EXPECT_TRUE(Shows(shown.Colours[frame], origin)) << "script frame " << frame;
        }
        for (int64_t k = 0; k < first; ++k) {
            const auto frame = map->ScriptFrameOf(k);
            if (map->Kept(k)) {
                ASSERT_TRUE(frame);
                const uint32_t colour = shown.Colours[*frame];
                EXPECT_TRUE(colour == Colour(k) || DimmedColourOf(colour, k))
                    << "source frame " << k;
            }
        }
    }

    // How many frames of each kind were checked.
    int added = 0;
    int faded = 0;
    int plain = 0;
    test::TempDir dir;
    test::FakeDesktop desktop{dir.MakeDir("prog") + "/"};
    WindowModel model;
};

TEST_F(FrameMapEvaluation, EveryScriptFrameShowsWhatTheMapSays) {
    // Several ranges: one at frame 0, one of one frame, one past the end of the sources (40
    // frames), one shorter than the cross-fade.
    const char* ranges = "0:5 9:1 14:2 20:12 36:10";
    for (const std::vector<int64_t>& sources : {std::vector<int64_t>{40}, {25, 15}}) {
        for (const bool crossFade : {false, true}) {
            for (const bool fadeInOut : {false, true}) {
                SCOPED_TRACE(testing::Message() << sources.size() << " sources, cross-fade "
                                                << crossFade << ", fade in and out " << fadeInOut);
                Check({ranges, sources, crossFade, fadeInOut});
            }
        }
    }
    // A single frame, shorter than both fades.
    Check({"7:1", {40}, true, true});
    EXPECT_GT(added, 0);
    EXPECT_GT(faded, 0);
    EXPECT_GT(plain, 0);
}

}  // namespace
}  // namespace morvek
