// The preview window's marks of the job's cuts and its cut view, drawn as the controller asks for
// them; what the window drew is read back from its pixels.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "preview_fixture.h"
#include "ui/win32/monitor_dpi.h"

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

#endif

}  // namespace
}  // namespace morvek::test
