/*
 * Answers questions about scale and work area with the best function the system has. Newer
 * functions are looked up by name at run time, so the program also starts where they don't exist.
 * WindowDpi tries the window, then its monitor, then the whole screen; each step is taken when the
 * one before is missing or fails.
 */
#include "ui/win32/monitor_dpi.h"

namespace morvek {

namespace {

template <typename Function>
Function Find(const char* library, const char* name) {
    // A library loaded here is never freed, since callers keep the function's address for the rest
    // of the run. A missing library or function gives null.
    HMODULE module = ::GetModuleHandleA(library);
    if (module == nullptr) {
        module = ::LoadLibraryA(library);
    }
    // The cast through a generic function pointer keeps the compiler's cast warning quiet.
    return module == nullptr ? nullptr
                             : reinterpret_cast<Function>(
                                   reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);

constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

int SystemDpi() {
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    // Without a usable answer from the screen, 96 is assumed.
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

int WindowDpi(HWND window) {
    // Windows 10 1607 and later.
    static const auto forWindow = Find<GetDpiForWindowFunction>("user32.dll", "GetDpiForWindow");
    if (forWindow != nullptr && window != nullptr) {
        // Zero means the window was not valid; the older ways are tried then.
        if (const UINT dpi = forWindow(window); dpi > 0) {
            return static_cast<int>(dpi);
        }
    }
    // Windows 8.1.
    static const auto forMonitor = Find<GetDpiForMonitorFunction>("shcore.dll", "GetDpiForMonitor");
    if (forMonitor != nullptr && window != nullptr) {
        UINT x = 0;
        UINT y = 0;
        if (SUCCEEDED(forMonitor(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST),
                                 kEffectiveDpi, &x, &y)) &&
            y > 0) {
            return static_cast<int>(y);
        }
    }
    return SystemDpi();
}

int SystemMetricForDpi(int index, int dpi) {
    // Looked up at the first call only; a null is remembered too, so an old system is not searched
    // again.
    static const auto forDpi =
        Find<GetSystemMetricsForDpiFunction>("user32.dll", "GetSystemMetricsForDpi");
    if (forDpi != nullptr) {
        return forDpi(index, static_cast<UINT>(dpi));
    }
    // Older systems draw every window at the system's DPI.
    return ::GetSystemMetrics(index);
}

RECT WorkAreaOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (::GetMonitorInfoA(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return monitor.rcWork;
    }
    // Holds the primary screen's full size in case the work area can't be had either.
    RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

}  // namespace morvek
