/*
 * Shows a script's frames, or a text in their place, above a slider and an info line. Open creates
 * and places the window when there is none and hands the script to the controller, which calls
 * back to set title, slider and info and to show a frame or text. Those calls store what is shown,
 * and Layout turns it into the picture's size, the controls' places and the window's size. Paint
 * later draws from the same state, so a change of what is shown needs Layout before the next
 * painting unless the size stays the same.
 */
#include "ui/win32/preview_window.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "ui/win32/control_styles.h"
#include "ui/win32/monitor_dpi.h"

namespace morvek {

namespace {

constexpr const char* kFontFace = "MS Sans Serif";
constexpr int kFontPoints = 8;
// In design pixels: the space around the controls, their heights, the narrowest the window gets
// (room for the info line) and the room for a text before any picture was shown.
constexpr int kMargin = 6;
constexpr int kSliderHeight = 30;
constexpr int kInfoHeight = 16;
constexpr int kNarrowest = 360;
constexpr int kTextWidth = 480;
constexpr int kTextHeight = 120;
// The trackbar's positions are ints; a clip of more frames gives each position several.
constexpr int64_t kMostSliderPositions = int64_t{1} << 30;
// Keeps the stacking order and the active window as they are. The size still changes unless
// SWP_NOSIZE is added.
constexpr DWORD kMoveOnly = SWP_NOZORDER | SWP_NOACTIVATE;

SIZE Extent(const RECT& rect) {
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// The title bar, border and edges around the client area, as the system draws them for `window`.
SIZE FrameOf(HWND window) {
    RECT outer;
    RECT client;
    ::GetWindowRect(window, &outer);
    ::GetClientRect(window, &client);
    // A client rectangle starts at (0, 0), so its right and bottom are its size: an outer 816 x
    // 639 around a client 800 x 600 gives a frame of 16 x 39.
    return {Extent(outer).cx - client.right, Extent(outer).cy - client.bottom};
}

}  // namespace

PreviewWindow::PreviewWindow(HWND owner, PreviewStarter starter, int limitSeconds,
                             PreviewPlace& place, std::function<void()> pumpEvents)
    : owner_(owner),
      place_(place),
      pumpEvents_(std::move(pumpEvents)),
      controller_(*this, std::move(starter), limitSeconds, place) {
    // Painted whole in WM_PAINT.
    RegisterWindowClass(kClassName, WindowProc, nullptr);
}

PreviewWindow::~PreviewWindow() {
    // Destroying the window destroys the slider and the info line with it; the font goes last
    // because the info line uses it.
    if (window_ != nullptr) {
        ::DestroyWindow(window_);
    }
    if (font_ != nullptr) {
        ::DeleteObject(font_);
    }
}

void PreviewWindow::Open(const std::string& path) {
    // A new window is placed before it is shown, so it doesn't jump. An existing one is restored
    // if minimized and brought to the front. The controller comes last in both cases, when there
    // are controls for its title, slider and text.
    if (window_ == nullptr) {
        Create();
        PlaceFirst();
        ::ShowWindow(window_, SW_SHOWNORMAL);
        ::UpdateWindow(window_);
    } else {
        ::ShowWindow(window_, SW_SHOWNORMAL);
        ::SetForegroundWindow(window_);
    }
    controller_.Open(path);
}

void PreviewWindow::ScriptWritten(const std::string& path) {
    // Without a window there is no preview to bring up to date.
    if (window_ != nullptr) {
        controller_.ScriptWritten(path);
    }
}

void PreviewWindow::Create() {
    // Registers the trackbar's class, without which the slider below could not be created.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
    // Created without a size, which Layout sets at the end. `this` travels as the creation
    // parameter, so the window procedure can get at the object from the first creation messages
    // on.
    window_ = ::CreateWindowExA(kExStyle, kClassName, "", kStyle, CW_USEDEFAULT, CW_USEDEFAULT, 0,
                                0, owner_, nullptr, ::GetModuleHandleA(nullptr), this);
    if (window_ == nullptr) {
        throw std::runtime_error("The preview window could not be created");
    }
    // Must be known before Font() and Layout, which both scale by it; the font is made once and
    // kept.
    dpi_ = WindowDpi(window_);
    slider_ =
        ::CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ, 0,
                          0, 0, 0, window_, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    info_ =
        ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX,
                          0, 0, 0, 0, window_, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (slider_ == nullptr || info_ == nullptr) {
        throw std::runtime_error("The preview window's controls could not be created");
    }
    // The preview's keys are the window's; the trackbar would step with them too.
    ::SetWindowSubclass(slider_, SliderProc, 0, reinterpret_cast<DWORD_PTR>(this));
    ::SendMessageA(info_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    // Starts with nothing to show: SetSlider disables the slider and ends a cut view, and the
    // empty picture size makes Layout use the text's default room.
    SetSlider(0, 0);
    picture_ = {};
    image_ = {};
    text_.clear();
    textShown_ = false;
    Layout();
}

HFONT PreviewWindow::Font() {
    if (font_ == nullptr) {
        // A negative height asks for the height of the characters without the leading above them.
        // 8 points are 11 pixels at 96 DPI (8 * 96 / 72, rounded) and 16 at 144.
        font_ = ::CreateFontA(-::MulDiv(kFontPoints, dpi_, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                              FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, kFontFace);
    }
    return font_;
}

void PreviewWindow::PlaceFirst() {
    RECT outer;
    ::GetWindowRect(window_, &outer);
    const SIZE size = Extent(outer);
    POINT at{};
    // The remembered place while its title bar is on a monitor.
    const RECT title{place_.Left, place_.Top, place_.Left + size.cx,
                     place_.Top + ::GetSystemMetrics(SM_CYCAPTION)};
    // Any overlap of the title bar with a monitor is enough. A place on a monitor that is gone
    // gives null, and the window is placed as if for the first time.
    if (place_.Placed && ::MonitorFromRect(&title, MONITOR_DEFAULTTONULL) != nullptr) {
        at = {place_.Left, place_.Top};
    } else {
        // Beside the main window where there is room on its monitor, else in the middle of it.
        const RECT work = WorkAreaOf(owner_ != nullptr ? owner_ : window_);
        RECT main{work.left, work.top, work.left, work.top};
        if (owner_ != nullptr) {
            ::GetWindowRect(owner_, &main);
        }
        // With a work area 1920 wide and the main window ending at 1200, a preview 600 wide fits
        // beside it (1800). One of 800 doesn't and goes to the middle, at (1920 - 800) / 2 = 560.
        if (owner_ != nullptr && main.right + size.cx <= work.right &&
            main.top + size.cy <= work.bottom) {
            at = {main.right, std::max(main.top, work.top)};
        } else {
            // A preview larger than the work area would get a negative offset; it starts at the
            // area's corner instead, with its title bar in reach.
            at = {std::max(work.left, work.left + (Extent(work).cx - size.cx) / 2),
                  std::max(work.top, work.top + (Extent(work).cy - size.cy) / 2)};
        }
    }
    // From here on every move is remembered, this first one included.
    tracking_ = true;
    ::SetWindowPos(window_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | kMoveOnly);
}

RECT PreviewWindow::PictureRect() const {
    RECT client{};
    if (window_ != nullptr) {
        ::GetClientRect(window_, &client);
    }
    // Centred across and at the top: a picture 320 wide in a client area of 360 runs from 20 to
    // 340. A picture wider than the client area starts at 0.
    const LONG left = std::max<LONG>(0, (client.right - picture_.cx) / 2);
    return {left, 0, left + picture_.cx, picture_.cy};
}

void PreviewWindow::Layout() {
    if (window_ == nullptr) {
        return;
    }
    const int margin = Scaled(kMargin, dpi_);
    const int sliderHeight = Scaled(kSliderHeight, dpi_);
    const int infoHeight = Scaled(kInfoHeight, dpi_);
    // At 96 DPI this is 6 + 30 + 16 + 6 = 58 pixels below the picture.
    const int controls = margin + sliderHeight + infoHeight + margin;
    const SIZE frame = FrameOf(window_);
    const RECT work = WorkAreaOf(window_);
    // What the work area leaves for the picture once frame and controls are taken off, at least
    // one pixel each way so that the fitting never gets a zero or negative size.
    const SIZE room{std::max<LONG>(1, Extent(work).cx - frame.cx),
                    std::max<LONG>(1, Extent(work).cy - frame.cy - controls)};
    if (cutView_) {
        picture_ = LayoutCutView(room);
    } else if (!textShown_ && image_.Width > 0) {
        const PictureSize fit = FitPicture(image_.Width, image_.Height, room.cx, room.cy);
        picture_ = {fit.Width, fit.Height};
    } else {
        // The text takes the picture's room, or a room of its own before any picture.
        SIZE textRoom{picture_.cx > 0 ? picture_.cx : Scaled(kTextWidth, dpi_),
                      std::max<LONG>(picture_.cy, Scaled(kTextHeight, dpi_))};
        // picture_ may come from a narrow clip, so the text is widened to the width the window has
        // anyway.
        textRoom.cx = std::max<LONG>(textRoom.cx, Scaled(kNarrowest, dpi_));
        if (!text_.empty()) {
            HDC dc = ::GetDC(window_);
            HGDIOBJ before = ::SelectObject(dc, Font());
            // DT_CALCRECT draws nothing; it wraps the text at this width and moves `bottom` to the
            // height needed. Font, margins and the other flags must match those in Paint, or the
            // text would wrap differently there.
            RECT needed{0, 0, textRoom.cx - 2 * margin, 0};
            ::DrawTextA(dc, text_.c_str(), static_cast<int>(text_.size()), &needed,
                        DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
            ::SelectObject(dc, before);
            ::ReleaseDC(window_, dc);
            textRoom.cy = std::max<LONG>(textRoom.cy, needed.bottom + 2 * margin);
        }
        // Becomes the starting room of the next text, so the window doesn't shrink between two
        // texts. The height stops at what the monitor has room for.
        picture_ = {textRoom.cx, std::min(textRoom.cy, room.cy)};
    }
    // A picture narrower than the info line needs doesn't narrow the window; PictureRect centres
    // it.
    const SIZE client{std::max<LONG>(picture_.cx, Scaled(kNarrowest, dpi_)),
                      picture_.cy + controls};
    ::SetWindowPos(slider_, nullptr, margin, picture_.cy + margin, client.cx - 2 * margin,
                   sliderHeight, kMoveOnly);
    ::SetWindowPos(info_, nullptr, margin, picture_.cy + margin + sliderHeight,
                   client.cx - 2 * margin, infoHeight, kMoveOnly);
    // The window keeps its place unless that would take it beyond its monitor's work area.
    RECT outer;
    ::GetWindowRect(window_, &outer);
    const SIZE size{client.cx + frame.cx, client.cy + frame.cy};
    // A window 600 wide at 1500 on a work area ending at 1920 moves left to 1320. The outer max
    // wins for a window that is too large, so its left and top edges stay visible.
    const LONG left = std::max(work.left, std::min(outer.left, work.right - size.cx));
    const LONG top = std::max(work.top, std::min(outer.top, work.bottom - size.cy));
    ::SetWindowPos(window_, nullptr, left, top, size.cx, size.cy, kMoveOnly);
    ::InvalidateRect(window_, nullptr, FALSE);
}

void PreviewWindow::Paint(HDC dc) {
    RECT client;
    ::GetClientRect(window_, &client);
    // The same order of precedence as in Layout: the cut view, then a text, then the frame. They
    // must agree, since picture_ was sized for the one Layout chose.
    const bool picture = !cutView_ && !textShown_ && image_.Width > 0;
    const std::vector<RECT> pictures = cutView_  ? CutFrameRects()
                                       : picture ? std::vector<RECT>{PictureRect()}
                                                 : std::vector<RECT>{};
    // Around the pictures the window's face; the pictures' own pixels are drawn once, without
    // flicker.
    const int saved = ::SaveDC(dc);
    // The picture areas are cut out of the clipping only for the fill; RestoreDC brings them back,
    // or the pictures could not be drawn afterwards.
    for (const RECT& place : pictures) {
        ::ExcludeClipRect(dc, place.left, place.top, place.right, place.bottom);
    }
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    ::RestoreDC(dc, saved);
    // Follows the fill of the background, which would paint over it.
    PaintKeptStrip(dc);
    if (cutView_) {
        PaintCutView(dc);
        return;
    }
    if (picture) {
        DrawImage(dc, pictures.front(), image_);
        return;
    }
    // The text has the picture's place, which the fill above didn't leave out.
    const RECT text = PictureRect();
    ::FillRect(dc, &text, ::GetSysColorBrush(COLOR_WINDOW));
    if (!text_.empty()) {
        const int margin = Scaled(kMargin, dpi_);
        RECT inside{text.left + margin, text.top + margin, text.right - margin,
                    text.bottom - margin};
        HGDIOBJ before = ::SelectObject(dc, Font());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::DrawTextA(dc, text_.c_str(), static_cast<int>(text_.size()), &inside,
                    DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
        ::SelectObject(dc, before);
    }
}

void PreviewWindow::DrawImage(HDC dc, const RECT& place, const FrameImage& image) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.Width;
    // A bitmap with a positive height is stored bottom row first; the minus sign keeps the picture
    // from being drawn upside down.
    info.bmiHeader.biHeight = -image.Height;  // top row first
    info.bmiHeader.biPlanes = 1;
    // With four bytes to a pixel each row is a multiple of four bytes, as the system demands, so
    // rows need no padding: 5 pixels are 20 bytes.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const SIZE size = Extent(place);
    // HALFTONE averages pixels and looks smoother when the size changes, but is slower; at the
    // same size a plain copy does. The system wants the brush origin set again after HALFTONE is
    // chosen.
    const bool scaled = size.cx != image.Width || size.cy != image.Height;
    ::SetStretchBltMode(dc, scaled ? HALFTONE : COLORONCOLOR);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    ::StretchDIBits(dc, place.left, place.top, size.cx, size.cy, 0, 0, image.Width, image.Height,
                    image.Pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

void PreviewWindow::SetTitle(const std::string& title) {
    if (window_ != nullptr) {
        ::SetWindowTextA(window_, title.c_str());
    }
}

void PreviewWindow::SetSlider(int64_t frames, int64_t position) {
    if (slider_ == nullptr) {
        return;
    }
    // A negative count is taken as no frames: the range is then 0 to 0 and the slider is disabled.
    frames_ = std::max<int64_t>(frames, 0);
    const int64_t last = std::max<int64_t>(frames_ - 1, 0);
    // Frames per slider position. With 1001 frames, last is 1000 and the step 1. With last at
    // 3000000000 the step is 2 + 1 = 3 and the slider's range ends at 1000000000, which fits an
    // int.
    step_ = last / kMostSliderPositions + 1;
    const int64_t at = std::clamp<int64_t>(position, 0, last);
    ::SendMessageA(slider_, TBM_SETRANGEMIN, FALSE, 0);
    ::SendMessageA(slider_, TBM_SETRANGEMAX, FALSE, static_cast<LPARAM>(last / step_));
    ::SendMessageA(slider_, TBM_SETPOS, TRUE,
                   static_cast<LPARAM>(at >= last ? last / step_ : at / step_));
    ::EnableWindow(slider_, frames_ > 0 ? TRUE : FALSE);
    PlaceTicks();
    if (cutView_) {
        // The picture comes back with the frame that follows.
        cutView_ = false;
        // The flag and the frames are cleared before Layout, which would otherwise size the window
        // for the cut view again.
        cutFrames_.clear();
        Layout();
    }
}

void PreviewWindow::ShowFrame(const FrameImage& image) {
    if (window_ == nullptr) {
        return;
    }
    // Compared before image_ is replaced. Frames of one size skip Layout, so stepping through a
    // clip neither resizes nor moves the window. After a text or a cut view the picture's size
    // must be worked out again even for an equal frame.
    const bool resized =
        cutView_ || textShown_ || image.Width != image_.Width || image.Height != image_.Height;
    cutView_ = false;
    cutFrames_.clear();
    image_ = image;
    text_.clear();
    textShown_ = false;
    if (resized) {
        Layout();
    }
    ::InvalidateRect(window_, nullptr, FALSE);
    ::UpdateWindow(window_);
}

void PreviewWindow::ShowText(const std::string& text) {
    if (window_ == nullptr) {
        return;
    }
    text_ = text;
    // image_ stays as it was, but this flag hides it from Layout and Paint until ShowFrame clears
    // it. UpdateWindow then paints at once, without waiting for the message loop.
    textShown_ = true;
    cutView_ = false;
    cutFrames_.clear();
    Layout();
    ::UpdateWindow(window_);
}

void PreviewWindow::SetInfo(const std::string& text) {
    if (info_ != nullptr) {
        ::SetWindowTextA(info_, text.c_str());
    }
}

void PreviewWindow::HandleEvents() {
    // The function may be left empty; calling an empty std::function would throw.
    if (pumpEvents_) {
        pumpEvents_();
    }
}

}  // namespace morvek
