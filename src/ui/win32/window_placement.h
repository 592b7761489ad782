#pragma once

#include <windows.h>

namespace morvek {

// Which of the window's own scroll bars its content needs, and the part of the content that
// shows beside them.
struct ScrollBars {
    bool Vertical = false;
    bool Horizontal = false;
    SIZE View{0, 0};
};

// The scroll bars for `content` in a client area of `room` pixels, where a vertical bar takes
// `bar.cx` pixels of width and a horizontal one `bar.cy` of height.
ScrollBars ScrollBarsFor(SIZE content, SIZE room, SIZE bar);

// Where the window goes on its monitor.
struct Placement {
    RECT Outer{0, 0, 0, 0};  // the frame, title bar included, in screen coordinates
    ScrollBars Bars;         // the view: the client area beside the bars
};

// Centres a window with `content` inside and `frame` around it (the title bar and border widths
// on each side, as AdjustWindowRectEx gives them) in the monitor's `workArea`, never beyond its
// edges. Where the work area is too small, the window takes what there is and its content
// scrolls.
Placement PlaceWindow(SIZE content, RECT frame, RECT workArea, SIZE bar);

}  // namespace morvek
