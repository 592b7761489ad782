// The preview window's view of the job's cuts: the trackbar's ticks at them, the strip over the
// trackbar of the frames kept and dropped, and the cut view's frames side by side with their
// labels.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "ui/win32/control_styles.h"
#include "ui/win32/preview_window.h"

namespace morvek {

namespace {

// In design pixels: the strip's height, the space around the cut view's frames and the height of
// a label.
constexpr int kStripHeight = 4;
constexpr int kGap = 8;
constexpr int kLabelHeight = 16;
constexpr COLORREF kKeptColour = RGB(0, 160, 0);
constexpr COLORREF kDroppedColour = RGB(200, 0, 0);

RECT Moved(RECT rect, LONG x, LONG y) {
    ::OffsetRect(&rect, x, y);
    return rect;
}

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

}  // namespace

void PreviewWindow::SetMarks(const std::vector<int64_t>& cuts, const std::vector<KeptRange>& kept) {
    cuts_ = cuts;
    kept_ = kept;
    PlaceTicks();
    if (window_ != nullptr) {
        const RECT strip = KeptStripRect();
        ::RedrawWindow(window_, &strip, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

void PreviewWindow::PlaceTicks() {
    if (slider_ == nullptr) {
        return;
    }
    ::SendMessageA(slider_, TBM_CLEARTICS, FALSE, 0);
    for (const int64_t cut : cuts_) {
        if (cut > 0 && cut < frames_) {
            ::SendMessageA(slider_, TBM_SETTIC, 0, static_cast<LPARAM>(cut / step_));
        }
    }
    ::RedrawWindow(slider_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

RECT PreviewWindow::KeptStripRect() const {
    if (slider_ == nullptr) {
        return {};
    }
    RECT slider;
    ::GetWindowRect(slider_, &slider);
    ::MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&slider), 2);
    // In the space between the picture and the trackbar, as wide as the trackbar's channel.
    RECT channel{};
    ::SendMessageA(slider_, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    const int bottom = slider.top - 1;
    return {slider.left + channel.left, bottom - Scaled(kStripHeight, dpi_),
            slider.left + channel.right, bottom};
}

LONG PreviewWindow::StripX(int64_t frame) const {
    const RECT strip = KeptStripRect();
    RECT thumb{};
    ::SendMessageA(slider_, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    // The thumb's middle stands at a frame: each frame has the strip from halfway to the frame
    // before to halfway to the next.
    const int64_t left = strip.left + (thumb.right - thumb.left) / 2;
    const int64_t width =
        std::max<int64_t>(0, strip.right - strip.left - (thumb.right - thumb.left));
    if (frames_ <= 1) {
        return frame <= 0 ? strip.left : strip.right;
    }
    const int64_t x = left + width * (2 * frame - 1) / (2 * (frames_ - 1));
    return static_cast<LONG>(std::clamp<int64_t>(x, strip.left, strip.right));
}

void PreviewWindow::PaintKeptStrip(HDC dc) {
    if (kept_.empty() || frames_ <= 0) {
        return;
    }
    RECT strip = KeptStripRect();
    Fill(dc, strip, kDroppedColour);
    for (const KeptRange& range : kept_) {
        strip.left = StripX(range.First);
        strip.right = std::max(StripX(range.Last + 1), strip.left + 1);
        Fill(dc, strip, kKeptColour);
    }
}

void PreviewWindow::ShowFrames(const std::vector<LabelledFrame>& frames) {
    if (window_ == nullptr) {
        return;
    }
    cutFrames_ = frames;
    cutView_ = true;
    textShown_ = false;
    Layout();
    ::UpdateWindow(window_);
}

SIZE PreviewWindow::LayoutCutView(SIZE room) {
    const int gap = Scaled(kGap, dpi_);
    const int labelHeight = Scaled(kLabelHeight, dpi_);
    cutRects_.clear();
    labelRects_.clear();
    // All frames scaled by one factor: as the frames of them all side by side would be.
    int widths = 0;
    int height = 1;
    for (const LabelledFrame& frame : cutFrames_) {
        widths += std::max(frame.Image.Width, 1);
        height = std::max(height, frame.Image.Height);
    }
    const LONG gaps = gap * static_cast<LONG>(cutFrames_.size() + 1);
    const PictureSize fit =
        FitPicture(std::max(widths, 1), height, std::max<LONG>(1, room.cx - gaps),
                   std::max<LONG>(1, room.cy - 2 * gap - labelHeight));
    std::vector<SIZE> sizes;
    std::vector<LONG> cells;
    LONG tallest = 0;
    LONG framesWidth = gaps;
    LONG cellsWidth = gaps;
    HDC dc = ::GetDC(window_);
    HGDIOBJ before = ::SelectObject(dc, Font());
    for (const LabelledFrame& frame : cutFrames_) {
        // Rounded down, so that the frames together stay within the room.
        const SIZE size{std::max(1, std::max(frame.Image.Width, 1) * fit.Width / widths),
                        std::max(1, frame.Image.Height * fit.Height / height)};
        SIZE label{};
        ::GetTextExtentPoint32A(dc, frame.Label.c_str(), static_cast<int>(frame.Label.size()),
                                &label);
        sizes.push_back(size);
        cells.push_back(std::max(size.cx, label.cx));
        tallest = std::max(tallest, size.cy);
        framesWidth += size.cx;
        cellsWidth += cells.back();
    }
    ::SelectObject(dc, before);
    ::ReleaseDC(window_, dc);
    // Labels wider than their frames get the room beside them while the work area has it, else
    // they are shortened.
    const bool labelsFit = cellsWidth <= room.cx;
    LONG x = gap;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const LONG cell = labelsFit ? cells[i] : sizes[i].cx;
        const LONG left = x + (cell - sizes[i].cx) / 2;
        cutRects_.push_back({left, gap, left + sizes[i].cx, gap + sizes[i].cy});
        labelRects_.push_back({x, gap + tallest, x + cell, gap + tallest + labelHeight});
        x += cell + gap;
    }
    return {labelsFit ? cellsWidth : framesWidth, gap + tallest + labelHeight + gap};
}

std::vector<RECT> PreviewWindow::CutFrameRects() const {
    std::vector<RECT> rects;
    if (cutView_) {
        const RECT picture = PictureRect();
        for (const RECT& rect : cutRects_) {
            rects.push_back(Moved(rect, picture.left, picture.top));
        }
    }
    return rects;
}

void PreviewWindow::PaintCutView(HDC dc) {
    const RECT picture = PictureRect();
    const std::vector<RECT> rects = CutFrameRects();
    const int border = std::max(2, Scaled(kGap, dpi_) / 3);
    HGDIOBJ before = ::SelectObject(dc, Font());
    ::SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < cutFrames_.size() && i < rects.size(); ++i) {
        const LabelledFrame& frame = cutFrames_[i];
        if (frame.Image.Width > 0 && frame.Image.Height > 0) {
            DrawImage(dc, rects[i], frame.Image);
        }
        if (frame.Dropped) {
            // A frame the job dropped stands in a red frame, its label in red.
            RECT around = rects[i];
            ::InflateRect(&around, border, border);
            const int saved = ::SaveDC(dc);
            ::ExcludeClipRect(dc, rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
            Fill(dc, around, kDroppedColour);
            ::RestoreDC(dc, saved);
        }
        ::SetTextColor(dc, frame.Dropped ? kDroppedColour : ::GetSysColor(COLOR_BTNTEXT));
        RECT label = Moved(labelRects_[i], picture.left, picture.top);
        ::DrawTextA(dc, frame.Label.c_str(), static_cast<int>(frame.Label.size()), &label,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    ::SelectObject(dc, before);
}

}  // namespace morvek
