// Where the window goes in its monitor's work area, and when its content scrolls, as a table of
// screens and scales.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ui/win32/window_placement.h"

namespace morvek::test {
namespace {

int Px(int design, int dpi) {
    return ::MulDiv(design, dpi, 96);
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

struct Screen {
    const char* Name;
    int Dpi;
    RECT WorkArea;
    const char* Outer;  // the frame's place and size
    bool Vertical;
    bool Horizontal;
};

// The window's content (561 by 617 design pixels) with a fixed frame and scroll bars as the
// system draws them at each scale: borders of 3, a title bar of 23, scroll bars of 17 pixels at
// 100 %.
const Screen kScreens[] = {
    {"1366x768 less a task bar of 40", 96, {0, 0, 1366, 728}, "399,41 567x646", false, false},
    {"1280x720 less a task bar of 40", 96, {0, 0, 1280, 680}, "356,17 567x646", false, false},
    {"task bar on the left of a second monitor",
     96,
     {1980, 0, 3286, 768},
     "2349,61 567x646",
     false,
     false},
    {"1920x1080 at 150 % less a task bar of 72",
     144,
     {0, 0, 1920, 1008},
     "534,19 852x970",
     false,
     false},
    {"1920x1080 at 175 % less a task bar of 70",
     168,
     {0, 0, 1920, 1010},
     "449,0 1022x1010",
     true,
     false},
    {"1920x1080 at 200 % less a task bar of 40",
     192,
     {0, 0, 1920, 1040},
     "376,0 1168x1040",
     true,
     false},
    {"1024x768 at 200 %: both ways", 192, {0, 0, 1024, 728}, "0,0 1024x728", true, true},
    // Content just as high as the room: the bar for the width takes the room of its last rows.
    {"narrow, as high as the content", 96, {0, 0, 500, 649}, "0,0 500x649", true, true},
    {"narrow and high", 96, {0, 0, 500, 700}, "0,18 500x663", false, true},
};

TEST(WindowPlacement, InsideTheWorkAreaAndScrolledWhereItIsSmaller) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.Name);
        const int dpi = screen.Dpi;
        const SIZE content{Px(561, dpi), Px(617, dpi)};
        const RECT frame{Px(3, dpi), Px(26, dpi), Px(3, dpi), Px(3, dpi)};
        const SIZE bar{Px(17, dpi), Px(17, dpi)};
        const Placement placement = PlaceWindow(content, frame, screen.WorkArea, bar);
        EXPECT_EQ(Describe(placement.Outer), screen.Outer);
        EXPECT_EQ(placement.Bars.Vertical, screen.Vertical);
        EXPECT_EQ(placement.Bars.Horizontal, screen.Horizontal);

        RECT inside;
        ::IntersectRect(&inside, &placement.Outer, &screen.WorkArea);
        EXPECT_TRUE(::EqualRect(&inside, &placement.Outer)) << "beyond the work area";
        // What shows beside the bars is the client area, and never more than the content.
        const SIZE view = placement.Bars.View;
        EXPECT_EQ(view.cx + (screen.Vertical ? bar.cx : 0) + frame.left + frame.right,
                  placement.Outer.right - placement.Outer.left);
        EXPECT_EQ(view.cy + (screen.Horizontal ? bar.cy : 0) + frame.top + frame.bottom,
                  placement.Outer.bottom - placement.Outer.top);
        EXPECT_EQ(view.cx < content.cx, screen.Horizontal);
        EXPECT_EQ(view.cy < content.cy, screen.Vertical);
    }
}

}  // namespace
}  // namespace morvek::test
