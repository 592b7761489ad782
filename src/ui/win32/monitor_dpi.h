#pragma once

#include <windows.h>

namespace morvek {

// Pixels per inch and the system's sizes at them, for a program that is aware of each monitor's
// scale. The functions for this came with later versions of Windows (and are missing in some
// versions of Wine), so each is looked up when first needed, falling back to the next older one.

// The DPI `window` is drawn at: its monitor's where windows follow their monitor, else the
// system's.
int WindowDpi(HWND window);

// GetSystemMetrics at `dpi`.
int SystemMetricForDpi(int index, int dpi);

// The work area (the monitor less the task bar and other docked bars) of the monitor that holds
// most of `window`, or the nearest one.
RECT WorkAreaOf(HWND window);

}  // namespace morvek
