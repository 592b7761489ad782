// The window's controls: built once from the control table, then placed and given their fonts at
// the window's DPI, again whenever that changes.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "ui/common/window_caption.h"
#include "ui/win32/control_styles.h"
#include "ui/win32/main_window.h"
#include "ui/win32/monitor_dpi.h"

namespace morvek {

namespace {

constexpr const char* kFontFace = "MS Sans Serif";
constexpr int kFontPoints = 8;
// Room for the list of a drop-down below its edit part, in design pixels.
constexpr int kDropDownHeight = 160;
constexpr DWORD kMoveOnly = SWP_NOZORDER | SWP_NOACTIVATE;

const std::vector<ControlSpec>& Rows() {
    return ControlTable();
}

SIZE CaptionExtent(HWND window, HFONT font, const char* caption) {
    HDC dc = ::GetDC(window);
    HGDIOBJ before = ::SelectObject(dc, font);
    SIZE extent{};
    ::GetTextExtentPoint32A(dc, caption, static_cast<int>(std::strlen(caption)), &extent);
    ::SelectObject(dc, before);
    ::ReleaseDC(window, dc);
    return extent;
}

}  // namespace

HFONT MainWindow::FontOf(int points) {
    if (points <= 0) {
        points = kFontPoints;
    }
    auto found = fonts_.find(points);
    if (found != fonts_.end()) {
        return found->second;
    }
    HFONT font = ::CreateFontA(-::MulDiv(points, dpi_, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, kFontFace);
    fonts_.emplace(points, font);
    return font;
}

void MainWindow::Build() {
    window_ = ::CreateWindowExA(kWindowExStyle, kClassName, WindowCaption().c_str(), kWindowStyle,
                                CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr,
                                ::GetModuleHandleA(nullptr), this);
    if (window_ == nullptr) {
        throw std::runtime_error("The main window could not be created");
    }
    // Reached with the mouse while the busy window drops clicks on its controls: the system menu
    // is the frame's. Greyed until a batch runs.
    HMENU systemMenu = ::GetSystemMenu(window_, FALSE);
    ::AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(systemMenu, MF_STRING | MF_GRAYED, kStopCommand, "Stop after this file");
    if (dpi_ <= 0) {
        // The monitor the system opens the window on.
        dpi_ = WindowDpi(window_);
    }
    silver_ = ::CreateSolidBrush(FaceColour(Face::Silver));
    for (size_t i = 0; i < Rows().size(); ++i) {
        rows_.push_back(BuildControl(Rows()[i], i));
    }
    const std::vector<LineSpec>& lines = LineTable();
    for (size_t i = 0; i < lines.size(); ++i) {
        const ControlStyle style = LineStyle(lines[i]);
        lines_.push_back(::CreateWindowExA(
            style.ExStyle, style.ClassName, "", style.Style, 0, 0, 0, 0, ParentOf(lines[i].Parent),
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstLineId + i)),
            ::GetModuleHandleA(nullptr), nullptr));
    }
    Layout();

    // The window sizes itself to fit its controls; where it goes is decided when it is shown.
    RECT outer{0, 0, content_.cx, content_.cy};
    ::AdjustWindowRectEx(&outer, kWindowStyle, FALSE, kWindowExStyle);
    ::SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                   SWP_NOMOVE | kMoveOnly);
}

HWND MainWindow::BuildControl(const ControlSpec& row, size_t index) {
    const ControlStyle style = StyleOf(row);
    HWND control = ::CreateWindowExA(
        style.ExStyle, style.ClassName, row.Caption, style.Style, 0, 0, 0, 0, ParentOf(row.Parent),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstRowId + index)),
        ::GetModuleHandleA(nullptr), nullptr);
    if (control == nullptr) {
        throw std::runtime_error(std::string("The control ") + row.Name + " could not be created");
    }
    if (row.Kind == ControlKind::ComboBox) {
        for (const char* item : row.Items) {
            ::SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        ::SetWindowTextA(control, row.Caption);
    }
    if (!row.Enabled) {
        ::EnableWindow(control, FALSE);
    }
    // Containers pass their children's notifications on to the window; lists take drops.
    if (row.Kind == ControlKind::Group || row.Kind == ControlKind::Panel ||
        (row.Kind == ControlKind::List && row.OnDrop != nullptr)) {
        ::SetWindowSubclass(control, ChildProc, index, reinterpret_cast<DWORD_PTR>(this));
    }
    return control;
}

void MainWindow::Layout() {
    // The window's own children move with the scroll position; theirs move with them.
    SIZE content{0, 0};
    for (size_t i = 0; i < Rows().size(); ++i) {
        const ControlSpec& row = Rows()[i];
        HWND control = rows_[i];
        HFONT font = FontOf(row.FontPoints);
        ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        const bool onWindow = *row.Parent == '\0';
        const int x = Scaled(row.X, dpi_);
        const int y = Scaled(row.Y, dpi_);
        SIZE size{Scaled(row.Width, dpi_), Scaled(row.Height, dpi_)};
        if (row.Width == 0) {
            // Sized to its caption in its own font.
            size = CaptionExtent(window_, font, row.Caption);
        }
        const int placedHeight =
            row.Kind == ControlKind::ComboBox ? size.cy + Scaled(kDropDownHeight, dpi_) : size.cy;
        ::SetWindowPos(control, nullptr, onWindow ? x - scroll_.x : x, onWindow ? y - scroll_.y : y,
                       size.cx, placedHeight, kMoveOnly);
        if (row.Kind == ControlKind::ComboBox) {
            FitComboHeight(control, size.cy);
        }
        if (onWindow) {
            RECT placed;
            ::GetWindowRect(control, &placed);
            content.cx = std::max(content.cx, x + (placed.right - placed.left));
            content.cy = std::max(content.cy, y + (placed.bottom - placed.top));
        }
    }
    const std::vector<LineSpec>& lines = LineTable();
    for (size_t i = 0; i < lines.size(); ++i) {
        const LineSpec& line = lines[i];
        const int length = Scaled(line.Length, dpi_);
        const int thickness = Scaled(2, dpi_);
        const bool onWindow = *line.Parent == '\0';
        const int x = Scaled(line.X, dpi_) - (onWindow ? scroll_.x : 0);
        const int y = Scaled(line.Y, dpi_) - (onWindow ? scroll_.y : 0);
        // An etched line sizes itself for a border when created; it runs the design's length.
        ::SetWindowPos(lines_[i], nullptr, x, y, line.Vertical ? thickness : length,
                       line.Vertical ? length : thickness, kMoveOnly);
    }
    content_ = content;
}

void MainWindow::FitComboHeight(HWND box, int height) {
    // A drop-down's height follows the height of its edit part, which follows the font; the
    // edit part is set so that the closed box is as high as the design. Systems differ in how
    // the two heights relate, so the box is measured again after each step.
    for (int step = 0; step < 3; ++step) {
        RECT placed;
        ::GetWindowRect(box, &placed);
        const int off = height - (placed.bottom - placed.top);
        const LRESULT itemHeight =
            ::SendMessageA(box, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
        if (off == 0 || itemHeight <= 0 || itemHeight + off <= 0) {
            return;
        }
        ::SendMessageA(box, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), itemHeight + off);
    }
}

void MainWindow::DpiChanged(int dpi, const RECT& suggested) {
    if (dpi <= 0) {
        return;
    }
    // The same part of the content stays in view, at the new scale.
    const POINT kept{::MulDiv(scroll_.x, dpi, dpi_), ::MulDiv(scroll_.y, dpi, dpi_)};
    std::map<int, HFONT> old;
    old.swap(fonts_);
    dpi_ = dpi;
    scroll_ = {0, 0};
    Layout();
    for (auto& [points, font] : old) {
        ::DeleteObject(font);
    }
    // The system's rectangle keeps the window on the monitor that asked for the new scale (a
    // window of another size could be handed back and forth between two monitors).
    ::SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top, kMoveOnly);
    FitScrollBars();
    ScrollTo(kept.x, kept.y);
    ::RedrawWindow(window_, nullptr, nullptr,
                   RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

}  // namespace morvek
