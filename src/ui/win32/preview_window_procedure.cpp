// The preview window's procedures: where its messages and those of its trackbar enter its code,
// the keys and the trackbar's moves among them, and where an error that escapes is shown.
#include <windows.h>

#include <commctrl.h>

#include <exception>

#include "ui/win32/monitor_dpi.h"
#include "ui/win32/preview_window.h"
#include "ui/win32/window_entry.h"

namespace morvek {

// HandleMessage takes no window argument and works on window_, so both members are handed over
// together.
LRESULT CALLBACK PreviewWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    return EnterWindow(window, message, wParam, lParam, &PreviewWindow::window_,
                       &PreviewWindow::HandleMessage);
}

// Runs ahead of the trackbar's own procedure. `self` is the PreviewWindow as a plain number, so
// that object must outlive the subclass. What is not handled here goes on to DefSubclassProc.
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
                // An exception must not unwind through the system's call into this procedure, so
                // it ends here and the key counts as handled.
                ShowEscapedError(preview->window_, error.what());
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

// Both SliderProc and HandleMessage call this, so the keys work whether the trackbar or the window
// has the focus.
bool PreviewWindow::Key(WPARAM key) {
    // The high bit of the key state means held down, which makes the SHORT negative.
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    switch (key) {
        case VK_LEFT:
            controller_.Key(control ? PreviewKey::PreviousCut : PreviewKey::Previous);
            return true;
        case VK_RIGHT:
            controller_.Key(control ? PreviewKey::NextCut : PreviewKey::Next);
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
        case VK_TAB:
            controller_.Key(PreviewKey::SwitchView);
            return true;
        case 'C':
            controller_.Key(PreviewKey::CutView);
            return true;
        // The close is posted, not sent, so the window is not destroyed while the key is still
        // being handled, perhaps inside the trackbar's procedure.
        case VK_ESCAPE:
            // Out of the cut view first; from the picture it closes the window.
            if (cutView_ || controller_.CutViewShown()) {
                controller_.Key(PreviewKey::Back);
            } else {
                ::PostMessageA(window_, WM_CLOSE, 0, 0);
            }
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
    // Turns a trackbar position back into a frame, the reverse of the division in PlaceTicks. The
    // last position stands for the last frame, which a plain multiplication could miss: with 10
    // frames and a step of 4, position 1 gives frame 4, but position 2 gives 9 rather than 8.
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
            // TB_ENDTRACK only reports that the move is over, so it needs no further GoTo.
            if (reinterpret_cast<HWND>(lParam) == slider_ && LOWORD(wParam) != TB_ENDTRACK) {
                Slid();
                return 0;
            }
            break;
        // Claims the background as erased, which avoids flicker but leaves the whole of it to
        // Paint.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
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
            // A minimized window reports a place far off the screen, which must not be remembered.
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
            // Set before the font and the layout are renewed, since sizes are scaled by it: 144
            // means 150%.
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
            // The suggested size merely scales the old window, while the picture keeps to the
            // monitor's pixels, so the size is worked out anew once the window has moved.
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
            // Kept for the default procedure, as the members are cleared first. From here Handle()
            // is null, by which Win32Desktop::ShowPreview knows that the window was closed.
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
