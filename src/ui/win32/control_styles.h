#pragma once

#include <windows.h>

#include "ui/common/control_table.h"

namespace morvek {

// The standard window class and styles that show a row of the control table.
struct ControlStyle {
    const char* ClassName;
    DWORD Style;
    DWORD ExStyle;
};

ControlStyle StyleOf(const ControlSpec& row);
// A thin sunken line of the line table.
ControlStyle LineStyle(const LineSpec& line);

// Design pixels (96 per inch) in pixels of a monitor with `dpi` pixels per inch.
int Scaled(int designPixels, int dpi);

// The background an edit of this face is painted with; CLR_INVALID for the style's own.
COLORREF FaceColour(Face face);

// Registers a top-level window class of this program's once: its icon, the arrow cursor, and
// `background` (null: the window paints all of itself).
void RegisterWindowClass(const char* className, WNDPROC procedure, HBRUSH background);

}  // namespace morvek
