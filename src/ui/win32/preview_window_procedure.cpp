// The preview window's procedures: where its messages and those of its trackbar enter its code,
// the keys and the trackbar's moves among them, and where an error that escapes is shown.
#include <windows.h>

#include <commctrl.h>

#include <exception>

#include "model/program_name.h"
#include "ui/win32/monitor_dpi.h"
#include "ui/win32/preview_window.h"

namespace morvek {

LRESULT CALLBACK PreviewWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<PreviewWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) {
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
    if (message == WM_NCCREATE) {
        self->window_ = window;
    }
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (const std::exception& error) {
        ::MessageBoxA(window, error.what(), kProgramName, MB_OK | MB_ICONERROR);
    }
    return 0;
}

LRESULT CALLBACK PreviewWindow::SliderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR id, DWORD_PTR self) {
    auto* preview = reinterpret_cast<PreviewWindow*>(self);
    switch (message) {
        case WM_KEYDOWN:
            // The window steps with these keys; the trackbar then only shows where it is.
            try {
                if (preview->Key(wParam)) {
                    return 0;
                }
            } catch (const std::exception& error) {
                ::MessageBoxA(preview->window_, error.what(), kProgramName, MB_OK | MB_ICONERROR);
                return 0;
            }
            break;
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(window, SliderProc, id);
            break;
        default:
            break;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

bool PreviewWindow::Key(WPARAM key) {
    switch (key) {
        case VK_LEFT:
            controller_.Key(PreviewKey::Previous);
            return true;
        case VK_RIGHT:
            controller_.Key(PreviewKey::Next);
            return true;
        case VK_PRIOR:
            controller_.Key(PreviewKey::SecondBack);
            return true;
        case VK_NEXT:
            controller_.Key(PreviewKey::SecondOn);
            return true;
        case VK_HOME:
            controller_.Key(PreviewKey::First);
            return true;
        case VK_END:
            controller_.Key(PreviewKey::Last);
            return true;
        case VK_ESCAPE:
            ::PostMessageA(window_, WM_CLOSE, 0, 0);
            return true;
        default:
            return false;
    }
}

void PreviewWindow::Slid() {
    if (frames_ <= 0) {
        return;
    }
    const int64_t last = frames_ - 1;
    const int64_t position = ::SendMessageA(slider_, TBM_GETPOS, 0, 0);
    controller_.GoTo(position >= last / step_ ? last : position * step_);
}

LRESULT PreviewWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
            if (Key(wParam)) {
                return 0;
            }
            break;
        case WM_HSCROLL:
            if (reinterpret_cast<HWND>(lParam) == slider_ && LOWORD(wParam) != TB_ENDTRACK) {
                Slid();
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(window_, &paint);
            Paint(dc);
            ::EndPaint(window_, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            Paint(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_WINDOWPOSCHANGED: {
            const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (tracking_ && (position->flags & SWP_NOMOVE) == 0 && !::IsIconic(window_)) {
                RECT outer;
                ::GetWindowRect(window_, &outer);
                place_.Placed = true;
                place_.Left = outer.left;
                place_.Top = outer.top;
            }
            break;
        }
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wParam);
            if (font_ != nullptr) {
                ::DeleteObject(font_);
                font_ = nullptr;
            }
            ::SendMessageA(info_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            ::SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                           suggested->right - suggested->left, suggested->bottom - suggested->top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            Layout();
            return 0;
        }
        case WM_CLOSE:
            ::DestroyWindow(window_);
            return 0;
        case WM_DESTROY:
            // The child ends with the window; a wait in progress ends when it comes back.
            tracking_ = false;
            controller_.Close();
            break;
        case WM_NCDESTROY: {
            HWND window = window_;
            window_ = nullptr;
            slider_ = nullptr;
            info_ = nullptr;
            return ::DefWindowProcA(window, message, wParam, lParam);
        }
        default:
            break;
    }
    return ::DefWindowProcA(window_, message, wParam, lParam);
}

}  // namespace morvek
