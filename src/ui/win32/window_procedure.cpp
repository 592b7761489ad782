// The window procedures of the main window and of the controls it listens to: where messages
// enter this window's code, and where any error that escapes is shown.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <exception>

#include "ui/win32/control_styles.h"
#include "ui/win32/main_window.h"
#include "ui/win32/window_entry.h"

namespace morvek {

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return EnterWindow(window, message, wParam, lParam, &MainWindow::window_,
                       &MainWindow::HandleMessage);
}

LRESULT CALLBACK MainWindow::ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR row, DWORD_PTR self) {
    auto* form = reinterpret_cast<MainWindow*>(self);
    try {
        switch (message) {
            case WM_COMMAND:
            case WM_NOTIFY:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORSTATIC:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORLISTBOX:
                // A container's children tell their parent; the window is the one to know.
                return form->HandleMessage(message, wParam, lParam);
            case WM_ERASEBKGND: {
                // Group boxes and panels leave their inside to be painted by their parent, which
                // does not paint below its children.
                RECT inside;
                ::GetClientRect(window, &inside);
                ::FillRect(reinterpret_cast<HDC>(wParam), &inside,
                           ::GetSysColorBrush(COLOR_BTNFACE));
                return 1;
            }
            case WM_DROPFILES:
                form->Dropped(row, reinterpret_cast<HDROP>(wParam));
                return 0;
            case WM_NCDESTROY:
                ::RemoveWindowSubclass(window, ChildProc, row);
                break;
            default:
                break;
        }
    } catch (const std::exception& error) {
        ShowEscapedError(form->window_, error.what());
        return 0;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

LRESULT MainWindow::ControlColour(UINT message, HDC dc, HWND control) {
    // Edits and lists are white unless their row names a face, read-only ones too; captions
    // (labels, check boxes, group boxes) stand on the window's face.
    int colour = message == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i] != control) {
            continue;
        }
        const ControlSpec& row = ControlTable()[i];
        if (row.Background != Face::Default) {
            ::SetBkColor(dc, FaceColour(row.Background));
            return reinterpret_cast<LRESULT>(
                row.Background == Face::Silver ? silver_ : ::GetSysColorBrush(COLOR_SCROLLBAR));
        }
        if (row.Kind == ControlKind::List || row.Kind == ControlKind::Edit) {
            colour = COLOR_WINDOW;
        }
    }
    ::SetBkColor(dc, ::GetSysColor(colour));
    ::SetTextColor(dc, ::GetSysColor(colour == COLOR_WINDOW ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    return reinterpret_cast<LRESULT>(::GetSysColorBrush(colour));
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Zero where the system could not register the message: no message of the button, then.
    if (message == TaskbarButton::CreatedMessage() && message != 0) {
        taskbar_.Created(window_);
        return 0;
    }
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const size_t index = static_cast<size_t>(id - kFirstRowId);
            if (id >= kFirstRowId && index < rows_.size() && HIWORD(wParam) == BN_CLICKED &&
                reinterpret_cast<HWND>(lParam) == rows_[index]) {
                const ControlSpec& row = ControlTable()[index];
                if (row.Kind == ControlKind::Button || row.Kind == ControlKind::CheckBox) {
                    shell_.Click(row);
                }
            }
            return 0;
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return ControlColour(message, reinterpret_cast<HDC>(wParam),
                                 reinterpret_cast<HWND>(lParam));
        case WM_SETCURSOR:
            if (busy_) {
                ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
                return TRUE;
            }
            break;
        case WM_VSCROLL:
        case WM_HSCROLL:
            // The window's own bars; the controls' bars are theirs.
            if (lParam == 0) {
                Scrolled(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
                return 0;
            }
            break;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            // Turns the controls under the mouse did not use reach the window.
            Wheel(message == WM_MOUSEWHEEL ? SB_VERT : SB_HORZ, GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == kStopCommand) {
                shell_.AskToStop();
                return 0;
            }
            break;
        case WM_DPICHANGED:
            DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_CLOSE:
            if (shell_.CloseRequested(shown_)) {
                ::DestroyWindow(window_);
            }
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY: {
            HWND window = window_;
            window_ = nullptr;
            return ::DefWindowProcA(window, message, wParam, lParam);
        }
        default:
            break;
    }
    return ::DefWindowProcA(window_, message, wParam, lParam);
}

}  // namespace morvek
