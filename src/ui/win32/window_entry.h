#pragma once

// Where the messages of this program's own windows (the main window, the preview) enter their
// code.
#include <windows.h>

#include <exception>

#include "model/program_name.h"

namespace morvek {

// Shows an error that escaped a window's code, over `owner`; the window goes on.
inline void ShowEscapedError(HWND owner, const char* text) {
    ::MessageBoxA(owner, text, kProgramName, MB_OK | MB_ICONERROR);
}

// A window procedure's body. The object handed to CreateWindowExA is kept in the window's
// GWLP_USERDATA from WM_NCCREATE on and learns its window there (`handle`); each message from then
// on goes to `handleMessage`, and an error that escapes it is shown, at this one boundary.
template <class Window>
LRESULT EnterWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam, HWND Window::*handle,
                    LRESULT (Window::*handleMessage)(UINT, WPARAM, LPARAM)) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Window*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) {
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
    if (message == WM_NCCREATE) {
        self->*handle = window;
    }
    try {
        return (self->*handleMessage)(message, wParam, lParam);
    } catch (const std::exception& error) {
        ShowEscapedError(window, error.what());
    } catch (...) {
        ShowEscapedError(window, "Unknown error");
    }
    return 0;
}

}  // namespace morvek
