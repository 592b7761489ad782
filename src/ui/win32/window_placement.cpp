#include "ui/win32/window_placement.h"

#include <algorithm>

namespace morvek {

ScrollBars ScrollBarsFor(SIZE content, SIZE room, SIZE bar) {
    // A scroll bar in one direction takes room from the other, which may then need one too.
    ScrollBars bars;
    bars.Vertical = content.cy > room.cy;
    bars.Horizontal = content.cx > room.cx - (bars.Vertical ? bar.cx : 0);
    bars.Vertical = bars.Vertical || (bars.Horizontal && content.cy > room.cy - bar.cy);
    bars.View = {std::max(0L, room.cx - (bars.Vertical ? bar.cx : 0)),
                 std::max(0L, room.cy - (bars.Horizontal ? bar.cy : 0))};
    return bars;
}

Placement PlaceWindow(SIZE content, RECT frame, RECT workArea, SIZE bar) {
    const SIZE frameSize{frame.left + frame.right, frame.top + frame.bottom};
    const SIZE area{workArea.right - workArea.left, workArea.bottom - workArea.top};
    Placement placement;
    placement.Bars = ScrollBarsFor(content, {area.cx - frameSize.cx, area.cy - frameSize.cy}, bar);
    ScrollBars& bars = placement.Bars;
    // Never wider or higher than the content with its scroll bars, nor than the work area.
    bars.View = {std::min(content.cx, bars.View.cx), std::min(content.cy, bars.View.cy)};
    const SIZE client{bars.View.cx + (bars.Vertical ? bar.cx : 0),
                      bars.View.cy + (bars.Horizontal ? bar.cy : 0)};
    const SIZE outer{std::min(client.cx + frameSize.cx, area.cx),
                     std::min(client.cy + frameSize.cy, area.cy)};
    const LONG left = workArea.left + (area.cx - outer.cx) / 2;
    const LONG top = workArea.top + (area.cy - outer.cy) / 2;
    placement.Outer = {left, top, left + outer.cx, top + outer.cy};
    return placement;
}

}  // namespace morvek
