// The content scrolled inside a window smaller than it: the window's own scroll bars, the mouse
// wheel, and the keyboard's focus, which brings a hidden control into view.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>

#include "ui/win32/control_styles.h"
#include "ui/win32/main_window.h"
#include "ui/win32/monitor_dpi.h"
#include "ui/win32/window_placement.h"

namespace morvek {

namespace {

// One step of a scroll bar's arrow, in design pixels.
constexpr int kLineStep = 16;
// Room kept beside a control scrolled into view, in design pixels.
constexpr int kFocusMargin = 8;

bool HasStyle(HWND window, DWORD style) {
    return (static_cast<DWORD>(::GetWindowLongPtrA(window, GWL_STYLE)) & style) != 0;
}

// Whether a control with its own scroll bar has more to show along it.
bool CanScroll(HWND control, int bar) {
    if (!HasStyle(control, bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) {
        return false;
    }
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    return ::GetScrollInfo(control, bar, &info) &&
           info.nMax - info.nMin + 1 > static_cast<int>(info.nPage);
}

}  // namespace

void MainWindow::FitScrollBars() {
    const int windowDpi = WindowDpi(window_);
    const SIZE bar{SystemMetricForDpi(SM_CXVSCROLL, windowDpi),
                   SystemMetricForDpi(SM_CYHSCROLL, windowDpi)};
    RECT client;
    ::GetClientRect(window_, &client);
    // The client area as it would be without the bars that show now.
    const SIZE room{client.right + (HasStyle(window_, WS_VSCROLL) ? bar.cx : 0),
                    client.bottom + (HasStyle(window_, WS_HSCROLL) ? bar.cy : 0)};
    const ScrollBars bars = ScrollBarsFor(content_, room, bar);
    ::ShowScrollBar(window_, SB_VERT, bars.Vertical ? TRUE : FALSE);
    ::ShowScrollBar(window_, SB_HORZ, bars.Horizontal ? TRUE : FALSE);
    ::GetClientRect(window_, &client);
    const int sizes[][2] = {{SB_HORZ, content_.cx}, {SB_VERT, content_.cy}};
    const int pages[] = {client.right, client.bottom};
    for (int i = 0; i < 2; ++i) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMax = std::max(0, sizes[i][1] - 1);
        info.nPage = static_cast<UINT>(std::max(0, pages[i]));
        ::SetScrollInfo(window_, sizes[i][0], &info, TRUE);
    }
    // A larger window shows more; the position may need to come back.
    ScrollTo(scroll_.x, scroll_.y);
}

void MainWindow::ScrollTo(int x, int y) {
    RECT client;
    ::GetClientRect(window_, &client);
    x = std::clamp(x, 0, std::max(0, static_cast<int>(content_.cx - client.right)));
    y = std::clamp(y, 0, std::max(0, static_cast<int>(content_.cy - client.bottom)));
    const int dx = scroll_.x - x;
    const int dy = scroll_.y - y;
    scroll_ = {x, y};
    if (dx != 0 || dy != 0) {
        // Every child moves with the content, those out of view too.
        ::ScrollWindowEx(window_, dx, dy, nullptr, nullptr, nullptr, nullptr,
                         SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    }
    ::SetScrollPos(window_, SB_HORZ, x, TRUE);
    ::SetScrollPos(window_, SB_VERT, y, TRUE);
}

void MainWindow::Scrolled(int bar, int request) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(window_, bar, &info);
    const int line = Scaled(kLineStep, dpi_);
    const int page = std::max(line, static_cast<int>(info.nPage) - line);
    int position = bar == SB_VERT ? scroll_.y : scroll_.x;
    switch (request) {
        case SB_LINEUP:
            position -= line;
            break;
        case SB_LINEDOWN:
            position += line;
            break;
        case SB_PAGEUP:
            position -= page;
            break;
        case SB_PAGEDOWN:
            position += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The 32-bit track position; the message's own is cut to 16 bits.
            position = info.nTrackPos;
            break;
        case SB_TOP:
            position = 0;
            break;
        case SB_BOTTOM:
            position = info.nMax;
            break;
        default:
            return;
    }
    if (bar == SB_VERT) {
        ScrollTo(scroll_.x, position);
    } else {
        ScrollTo(position, scroll_.y);
    }
}

void MainWindow::Wheel(int bar, int delta) {
    // Without the bar the wheel turns, the other one scrolls.
    const bool vertical = HasStyle(window_, WS_VSCROLL);
    const bool horizontal = HasStyle(window_, WS_HSCROLL);
    if (bar == SB_VERT && !vertical && horizontal) {
        bar = SB_HORZ;
        delta = -delta;
    }
    if ((bar == SB_VERT && !vertical) || (bar == SB_HORZ && !horizontal)) {
        return;
    }
    UINT lines = 3;
    ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    RECT client;
    ::GetClientRect(window_, &client);
    const int page = bar == SB_VERT ? client.bottom : client.right;
    // A fine wheel sends parts of a notch: they add up until they make a step.
    int& pending = wheel_[bar == SB_VERT ? 1 : 0];
    pending += delta;
    const int notches = pending / WHEEL_DELTA;
    if (notches == 0) {
        return;
    }
    pending -= notches * WHEEL_DELTA;
    const int step = lines == WHEEL_PAGESCROLL
                         ? page
                         : static_cast<int>(std::min<UINT>(lines, 100)) * Scaled(kLineStep, dpi_);
    // Turning the wheel away from the user moves the view up (or to the left).
    if (bar == SB_VERT) {
        ScrollTo(scroll_.x, scroll_.y - notches * step);
    } else {
        ScrollTo(scroll_.x + notches * step, scroll_.y);
    }
}

bool MainWindow::RouteWheel(MSG& message) {
    // A drop-down's open list holds the mouse and keeps the wheel.
    if (!HasStyle(window_, WS_VSCROLL | WS_HSCROLL) || ::GetCapture() != nullptr) {
        return false;
    }
    const int bar = message.message == WM_MOUSEWHEEL ? SB_VERT : SB_HORZ;
    const POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    HWND under = ::WindowFromPoint(point);
    if (under == nullptr || (under != window_ && !::IsChild(window_, under))) {
        return false;
    }
    if (under != window_ && CanScroll(under, bar)) {
        message.hwnd = under;
        return false;
    }
    Wheel(bar, GET_WHEEL_DELTA_WPARAM(message.wParam));
    return true;
}

void MainWindow::FollowFocus() {
    HWND focus = ::GetFocus();
    if (focus == focus_ || window_ == nullptr) {
        return;
    }
    focus_ = focus;
    if (focus == nullptr || !::IsChild(window_, focus)) {
        return;
    }
    // The row's control, not the edit part inside a drop-down.
    HWND shown = focus;
    for (HWND up = focus; up != nullptr && up != window_; up = ::GetParent(up)) {
        if (std::find(rows_.begin(), rows_.end(), up) != rows_.end()) {
            shown = up;
            break;
        }
    }
    RECT client;
    ::GetClientRect(window_, &client);
    auto inContent = [this](HWND control) {
        RECT placed;
        ::GetWindowRect(control, &placed);
        ::MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&placed), 2);
        ::OffsetRect(&placed, scroll_.x, scroll_.y);
        return placed;
    };
    // The control with room around it; or the outermost group around it that fits in the view,
    // which shows what the control belongs to.
    const int margin = Scaled(kFocusMargin, dpi_);
    RECT wanted = inContent(shown);
    ::InflateRect(&wanted, margin, margin);
    for (HWND up = ::GetParent(shown); up != nullptr && up != window_; up = ::GetParent(up)) {
        const RECT group = inContent(up);
        if (group.right - group.left <= client.right && group.bottom - group.top <= client.bottom) {
            wanted = group;
        }
    }
    // The least scrolling that shows it; where it is larger than the view, its top left.
    auto into = [](int position, int low, int high, int view) {
        if (high - position > view) {
            position = high - view;
        }
        return low < position ? low : position;
    };
    ScrollTo(into(scroll_.x, wanted.left, wanted.right, client.right),
             into(scroll_.y, wanted.top, wanted.bottom, client.bottom));
}

}  // namespace morvek
