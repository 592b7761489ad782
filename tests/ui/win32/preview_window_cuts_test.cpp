// The preview window's marks of the job's cuts and its cut view, drawn as the controller asks for
// them; what the window drew is read back from its pixels.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "preview_fixture.h"
#include "ui/win32/monitor_dpi.h"
#include "uncompressed_avi.h"

namespace morvek::test {
namespace {

#ifdef MORVEK_TEST_AVISYNTH_FOLDERS

constexpr COLORREF kKept = 0x00A000;
constexpr COLORREF kDropped = 0xC80000;

// A frame of one colour (0xRRGGBB).
FrameImage Solid(int width, int height, COLORREF rgb) {
    FrameImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        image.Pixels.insert(image.Pixels.end(),
                            {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                             static_cast<uint8_t>(rgb >> 16), 0});
    }
    return image;
}

LONG Middle(LONG a, LONG b) {
    return (a + b) / 2;
}

class PreviewCutsTest : public PreviewWindowTest {
  protected:
    // The preview of the four coloured frames, open at the first.
    void OpenColours() {
        const std::string script =
            tmp.Write("videos/colours.AVS", std::string(kColours) + "colours\r\n");
        OpenMainWindow(script);
        Press(Control("Edit2"), VK_F5);
        ASSERT_NE(Preview(), nullptr) << Boxes();
        ASSERT_NE(Preview()->Handle(), nullptr);
    }
    // The trackbar's ticks besides those of its ends.
    std::vector<LRESULT> Ticks() const {
        HWND slider = Preview()->Slider();
        std::vector<LRESULT> ticks;
        const LRESULT count = ::SendMessageA(slider, TBM_GETNUMTICS, 0, 0);
        for (LRESULT i = 0; i + 2 < count; ++i) {
            ticks.push_back(::SendMessageA(slider, TBM_GETTIC, static_cast<WPARAM>(i), 0));
        }
        return ticks;
    }
    // The strip's colour under the middle of the trackbar's thumb.
    COLORREF StripUnderThumb() const {
        HWND slider = Preview()->Slider();
        RECT thumb{};
        ::SendMessageA(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        ::MapWindowPoints(slider, Preview()->Handle(), reinterpret_cast<POINT*>(&thumb), 2);
        const RECT strip = Preview()->KeptStripRect();
        return Capture(Preview()->Handle())
            .At(Middle(thumb.left, thumb.right), Middle(strip.top, strip.bottom));
    }
    // Whether any pixel of `area` has `colour`, or (with `colour` 0xFFFFFFFF) differs from the
    // window's face.
    bool Shows(const RECT& area, COLORREF colour = 0xFFFFFFFF) const {
        const Drawn drawn = Capture(Preview()->Handle());
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        const COLORREF faceRgb = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
        for (LONG y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, drawn.Height);
             ++y) {
            for (LONG x = std::max<LONG>(area.left, 0); x < std::min<LONG>(area.right, drawn.Width);
                 ++x) {
                const COLORREF at = drawn.At(x, y);
                if (colour == 0xFFFFFFFF ? at != faceRgb : at == colour) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(PreviewCutsTest, TheTrackbarHasTicksAtTheCutsAndTheStripShowsTheKeptFrames) {
    OpenColours();
    PreviewView& view = Preview()->View();

    view.SetMarks({1, 3}, {});
    EXPECT_EQ(Ticks(), (std::vector<LRESULT>{1, 3}));
    const RECT strip = Preview()->KeptStripRect();
    EXPECT_FALSE(Shows(strip));  // no strip without kept ranges

    // Source view: frames 0, 2 and 3 kept, 1 dropped; the thumb stands over its frame's colour.
    view.SetMarks({}, {{0, 0}, {2, 3}});
    EXPECT_TRUE(Ticks().empty());
    const COLORREF expected[] = {kKept, kDropped, kKept, kKept};
    for (int64_t frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        if (frame > 0) {
            Press(Preview()->Handle(), VK_RIGHT);
        }
        ASSERT_EQ(::SendMessageA(Preview()->Slider(), TBM_GETPOS, 0, 0), frame);
        EXPECT_EQ(StripUnderThumb(), expected[frame]);
    }
    // The strip does not move the picture or the trackbar.
    const RECT picture = Preview()->PictureRect();
    EXPECT_LE(picture.bottom, strip.top);
    EXPECT_EQ(Halves().first, kFrameColours[3]);

    view.SetMarks({}, {});
    EXPECT_FALSE(Shows(strip));
}

TEST_F(PreviewCutsTest, TheCutViewShowsItsFramesSideBySideWithTheirLabelsAndTheDroppedMarked) {
    OpenColours();
    PreviewView& view = Preview()->View();
    const RECT work = WorkAreaOf(Preview()->Handle());

    // Small frames, of two sizes, drawn 1:1 in order.
    view.ShowFrames({{Solid(64, 48, 0x0000FF), "source frame 1", false},
                     {Solid(64, 48, 0x00FF00), "dropped 2", true},
                     {Solid(32, 48, 0xFFFF00), "source frame 3", false}});
    std::vector<RECT> rects = Preview()->CutFrameRects();
    ASSERT_EQ(rects.size(), 3u);
    const COLORREF colours[] = {0x0000FF, 0x00FF00, 0xFFFF00};
    const LONG widths[] = {64, 64, 32};
    const Drawn drawn = Capture(Preview()->Handle());
    for (size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(i);
        const RECT& rect = rects[i];
        EXPECT_EQ(rect.right - rect.left, widths[i]);
        EXPECT_EQ(rect.bottom - rect.top, 48);
        EXPECT_EQ(drawn.At(Middle(rect.left, rect.right), Middle(rect.top, rect.bottom)),
                  colours[i]);
        if (i > 0) {
            EXPECT_GT(rect.left, rects[i - 1].right);
        }
        // The label under it, in red for the dropped frame only; the dropped one framed in red.
        const RECT label{rect.left, rect.bottom + 4, rect.right, rect.bottom + 24};
        EXPECT_TRUE(Shows(label));
        EXPECT_EQ(Shows(label, kDropped), i == 1);
        EXPECT_EQ(drawn.At(rect.left - 2, Middle(rect.top, rect.bottom)) == kDropped, i == 1);
    }

    // Six large frames are scaled together to fit the work area, their aspect kept.
    view.ShowFrames(
        std::vector<LabelledFrame>(6, {Solid(1000, 800, 0x800080), "source frame", false}));
    rects = Preview()->CutFrameRects();
    ASSERT_EQ(rects.size(), 6u);
    const LONG width = rects[0].right - rects[0].left;
    const LONG height = rects[0].bottom - rects[0].top;
    EXPECT_LT(width, 1000);
    EXPECT_NEAR(width * 800, height * 1000, 1000);
    for (const RECT& rect : rects) {
        EXPECT_EQ(rect.right - rect.left, width);
        EXPECT_EQ(Capture(Preview()->Handle())
                      .At(Middle(rect.left, rect.right), Middle(rect.top, rect.bottom)),
                  0x800080u);
    }
    RECT outer;
    ::GetWindowRect(Preview()->Handle(), &outer);
    EXPECT_GE(outer.left, work.left);
    EXPECT_LE(outer.right, work.right);
    EXPECT_LE(outer.bottom, work.bottom);

    // Esc in the cut view is the controller's (it leaves the cut view), not the window's close.
    Press(Preview()->Handle(), VK_ESCAPE);
    EXPECT_TRUE(::IsWindow(Preview()->Handle()));

    // A frame shown ends the cut view: the picture is back at its size.
    view.ShowFrame(Solid(64, 48, 0x00FFFF));
    EXPECT_TRUE(Preview()->CutFrameRects().empty());
    const RECT picture = Preview()->PictureRect();
    EXPECT_EQ(picture.right - picture.left, 64);
    EXPECT_EQ(Halves(), std::make_pair(COLORREF{0x00FFFF}, COLORREF{0x00FFFF}));
}

// The frame of ColouredAvi whose colour `pixel` (0xRRGGBB) is, or -1.
int FrameOfColour(COLORREF pixel) {
    for (int frame = 0; frame < 216; ++frame) {
        const Bgr colour = FrameColour(frame);
        if (std::abs(static_cast<int>(pixel & 0xFF) - colour.Blue) <= 8 &&
            std::abs(static_cast<int>((pixel >> 8) & 0xFF) - colour.Green) <= 8 &&
            std::abs(static_cast<int>((pixel >> 16) & 0xFF) - colour.Red) <= 8) {
            return frame;
        }
    }
    return -1;
}

// A job of three ranges over two sources whose every frame has its own colour: the cuts, the
// source view and the cut view show the frames they name, through the user's AviSynth and the
// window's own keys.
TEST_F(PreviewCutsTest, TheKeysGoBetweenCutsSourceAndCutViewShowingTheFramesTheyName) {
    // Joined, the sources' frames 0-39 are a.avi's, 40-79 b.avi's (its own 0-39): the labels and
    // the info line name a frame within its file.
    const std::string a = tmp.Write("videos/a.avi", ColouredAvi(64, 48, 40, 0));
    const std::string b = tmp.Write("videos/b.avi", ColouredAvi(64, 48, 40, 40));
    // Script frames 0-9 show source frames 5-14, 10-24 show 30-44, 25-29 show 60-64.
    const std::string script =
        tmp.Write("videos/cuts.AVS", "AVISource(\"" + a + "\")+AVISource(\"" + b +
                                         "\")\r\nTrim(5,14)+Trim(30,44)+Trim(60,64)\r\n");
    OpenMainWindow(script);
    Press(Control("Edit2"), VK_F5);
    ASSERT_NE(Preview(), nullptr) << Boxes();
    HWND preview = Preview()->Handle();
    ASSERT_NE(preview, nullptr);
    const auto shown = [&] { return FrameOfColour(Halves().first); };
    ASSERT_EQ(shown(), 5) << Preview()->Text();
    EXPECT_EQ(Ticks(), (std::vector<LRESULT>{10, 25}));
    EXPECT_EQ(WindowText(preview), "cuts.AVS - Preview");

    // Ctrl with the arrows, on the window and on its trackbar alike.
    const struct {
        WPARAM key;
        bool control;
        bool onSlider;
        int sourceFrame;
        std::string info;  // how the info line ends
    } steps[] = {
        {VK_RIGHT, true, false, 30, "source frame 30 of a.avi   cut 1 of 2"},
        {VK_RIGHT, true, true, 60, "source frame 20 of b.avi   cut 2 of 2"},
        {VK_RIGHT, true, false, 64, "source frame 24 of b.avi"},
        {VK_LEFT, true, true, 60, "source frame 20 of b.avi   cut 2 of 2"},
        {VK_LEFT, true, false, 30, "source frame 30 of a.avi   cut 1 of 2"},
        {VK_LEFT, false, false, 14, "source frame 14 of a.avi"},
        {VK_LEFT, true, true, 5, "source frame 5 of a.avi"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.info);
        HWND target = step.onSlider ? Preview()->Slider() : preview;
        if (step.control) {
            PressWithControl(target, step.key);
        } else {
            Press(target, step.key);
        }
        EXPECT_EQ(shown(), step.sourceFrame) << Info();
        EXPECT_TRUE(Info().ends_with(step.info)) << Info();
    }

    // Tab: from script frame 12 to source frame 32, and back from a dropped frame to the first
    // kept one after it; Tab on the trackbar is the preview's too, not a move of the focus.
    Press(preview, VK_HOME);
    for (int i = 0; i < 12; ++i) {
        Press(preview, VK_RIGHT);
    }
    ::SetFocus(Preview()->Slider());
    Press(Preview()->Slider(), VK_TAB);
    EXPECT_EQ(::GetFocus(), Preview()->Slider());
    ASSERT_TRUE(Preview()->Controller().SourceViewShown()) << Info() << Preview()->Text();
    EXPECT_EQ(Preview()->Controller().Frame(), 32);
    EXPECT_EQ(shown(), 32);
    EXPECT_EQ(WindowText(preview), "cuts.AVS - Preview (source)");
    EXPECT_EQ(::SendMessageA(Preview()->Slider(), TBM_GETRANGEMAX, 0, 0), 79);
    EXPECT_EQ(::SendMessageA(Preview()->Slider(), TBM_GETPOS, 0, 0), 32);
    EXPECT_TRUE(Ticks().empty());
    EXPECT_EQ(StripUnderThumb(), kKept);
    PressWithControl(preview, VK_RIGHT);
    EXPECT_EQ(shown(), 44);
    Press(preview, VK_RIGHT);
    EXPECT_EQ(shown(), 45);
    EXPECT_TRUE(Info().ends_with("source frame 5 of b.avi   dropped")) << Info();
    EXPECT_EQ(StripUnderThumb(), kDropped);
    Press(preview, VK_TAB);
    EXPECT_FALSE(Preview()->Controller().SourceViewShown());
    EXPECT_EQ(Preview()->Controller().Frame(), 25);
    EXPECT_EQ(shown(), 60);
    EXPECT_EQ(WindowText(preview), "cuts.AVS - Preview");
    EXPECT_EQ(Ticks(), (std::vector<LRESULT>{10, 25}));

    // C: the cut nearest frame 12 (cut 1, at 10); each frame drawn is the one its label names.
    Press(preview, VK_HOME);
    for (int i = 0; i < 12; ++i) {
        Press(preview, VK_RIGHT);
    }
    Press(preview, 'C');
    ASSERT_TRUE(Preview()->Controller().CutViewShown());
    EXPECT_EQ(WindowText(preview), "cuts.AVS - Preview (cut 1 of 2)");
    const auto cutView = [&] {
        const Drawn drawn = Capture(preview);
        std::vector<std::string> frames;
        const std::vector<RECT> rects = Preview()->CutFrameRects();
        for (size_t i = 0; i < rects.size(); ++i) {
            const LabelledFrame& frame = Preview()->CutFrames().at(i);
            const int colour = FrameOfColour(drawn.At(Middle(rects[i].left, rects[i].right),
                                                      Middle(rects[i].top, rects[i].bottom)));
            frames.push_back(frame.Label + (frame.Dropped ? " (red)" : "") + " drawn " +
                             std::to_string(colour));
        }
        return frames;
    };
    EXPECT_EQ(
        cutView(),
        (std::vector<std::string>{
            "source frame 13 of a.avi drawn 13", "source frame 14 of a.avi drawn 14",
            "dropped frame 15 of a.avi (red) drawn 15", "dropped frame 29 of a.avi (red) drawn 29",
            "source frame 30 of a.avi drawn 30", "source frame 31 of a.avi drawn 31"}));
    PressWithControl(preview, VK_RIGHT);
    EXPECT_EQ(WindowText(preview), "cuts.AVS - Preview (cut 2 of 2)");
    EXPECT_EQ(
        cutView(),
        (std::vector<std::string>{
            "source frame 3 of b.avi drawn 43", "source frame 4 of b.avi drawn 44",
            "dropped frame 5 of b.avi (red) drawn 45", "dropped frame 19 of b.avi (red) drawn 59",
            "source frame 20 of b.avi drawn 60", "source frame 21 of b.avi drawn 61"}));
    // Esc leaves the cut view at the cut it ended on; a second one closes the window.
    Press(preview, VK_ESCAPE);
    EXPECT_FALSE(Preview()->Controller().CutViewShown());
    ASSERT_TRUE(::IsWindow(preview));
    EXPECT_TRUE(Preview()->CutFrameRects().empty());
    EXPECT_EQ(Preview()->Controller().Frame(), 25);
    EXPECT_EQ(shown(), 60);
    Press(preview, VK_ESCAPE);
    EXPECT_FALSE(::IsWindow(preview));
    EXPECT_TRUE(RunningChildren().empty());
}

#endif

}  // namespace
}  // namespace morvek::test
