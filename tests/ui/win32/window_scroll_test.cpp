// The real window in work areas smaller than itself, at 100, 150, 175 and 200 %: it stays inside
// the work area, and every control can be brought into view by scroll bar, wheel and keyboard.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "fake_desktop.h"
#include "ui/common/control_table.h"
#include "ui/win32/main_window.h"

namespace morvek::test {
namespace {

int Px(int design, int dpi) {
    return ::MulDiv(design, dpi, 96);
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

bool HasStyle(HWND window, DWORD style) {
    return (static_cast<DWORD>(::GetWindowLongPtrA(window, GWL_STYLE)) & style) != 0;
}

class SmallScreen : public ::testing::TestWithParam<int> {
  protected:
    int dpi = GetParam();
    FakeDesktop desktop;
    MainWindow window{desktop, dpi};

    HWND Control(const char* name) const { return window.Control(name); }
    // The control's outer rectangle in the window's client area.
    RECT InClient(HWND control) const {
        RECT rect;
        ::GetWindowRect(control, &rect);
        ::MapWindowPoints(HWND_DESKTOP, window.Handle(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    RECT Client() const {
        RECT client;
        ::GetClientRect(window.Handle(), &client);
        return client;
    }
    bool InView(HWND control) const {
        const RECT placed = InClient(control);
        const RECT client = Client();
        return placed.left >= 0 && placed.top >= 0 && placed.right <= client.right &&
               placed.bottom <= client.bottom;
    }
    void ExpectInside(const RECT& workArea) const {
        RECT outer;
        ::GetWindowRect(window.Handle(), &outer);
        RECT inside;
        ::IntersectRect(&inside, &outer, &workArea);
        EXPECT_EQ(Describe(inside), Describe(outer)) << "the work area is " << Describe(workArea);
    }
    void Scroll(UINT message, int request) {
        ::SendMessageA(window.Handle(), message, MAKEWPARAM(request, 0), 0);
    }
    // The top-level controls stand at their design pixels less the scroll position.
    void ExpectContentAtDesign() const {
        const POINT scroll = window.ScrollPosition();
        for (const ControlSpec& row : ControlTable()) {
            if (*row.Parent != '\0') {
                continue;
            }
            SCOPED_TRACE(row.Name);
            const RECT placed = InClient(Control(row.Name));
            EXPECT_EQ(placed.left + scroll.x, Px(row.X, dpi));
            EXPECT_EQ(placed.top + scroll.y, Px(row.Y, dpi));
        }
    }
};

TEST_P(SmallScreen, ALowWorkAreaScrollsDownToTheSplitButton) {
    const RECT workArea{100, 50, 100 + Px(800, dpi), 50 + Px(400, dpi)};
    window.ShowIn(workArea);
    ExpectInside(workArea);
    HWND main = window.Handle();
    EXPECT_TRUE(HasStyle(main, WS_VSCROLL));
    EXPECT_FALSE(HasStyle(main, WS_HSCROLL));
    // As wide as the content beside the bar.
    EXPECT_EQ(Client().right, Px(561, dpi));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(main, SB_VERT, &info);
    EXPECT_EQ(info.nMax + 1, Px(617, dpi));
    EXPECT_EQ(static_cast<int>(info.nPage), Client().bottom);

    HWND split = Control("Button10");
    EXPECT_FALSE(InView(split));
    Scroll(WM_VSCROLL, SB_BOTTOM);
    EXPECT_TRUE(InView(split));
    EXPECT_EQ(window.ScrollPosition().y, Px(617, dpi) - Client().bottom);
    EXPECT_EQ(InClient(Control("GroupBox7")).bottom, Client().bottom);
    ::GetScrollInfo(main, SB_VERT, &info);
    EXPECT_EQ(info.nPos, window.ScrollPosition().y);
    ExpectContentAtDesign();

    Scroll(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(window.ScrollPosition().y, 0);
    ExpectContentAtDesign();
    Scroll(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(window.ScrollPosition().y, Px(16, dpi));
    Scroll(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_GT(window.ScrollPosition().y, Client().bottom / 2);
    Scroll(WM_VSCROLL, SB_PAGEUP);
    Scroll(WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(window.ScrollPosition().y, 0);
    // Past the ends it stays at the ends.
    Scroll(WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(window.ScrollPosition().y, 0);
    for (int i = 0; i < 200; ++i) {
        Scroll(WM_VSCROLL, SB_PAGEDOWN);
    }
    EXPECT_EQ(window.ScrollPosition().y, Px(617, dpi) - Client().bottom);
    ExpectContentAtDesign();
}

TEST_P(SmallScreen, TheWheelScrollsWhatIsUnderTheMouse) {
    window.ShowIn({0, 0, Px(800, dpi), Px(400, dpi)});
    UINT lines = 3;
    ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    ASSERT_GT(lines, 0u);
    const int notch = static_cast<int>(lines) * Px(16, dpi);
    // The system hands the wheel to the keyboard's focus, here the first list.
    HWND focus = ::GetFocus();
    ASSERT_EQ(focus, Control("Memo1"));
    auto turn = [&](const char* over, int delta) {
        RECT placed;
        ::GetWindowRect(Control(over), &placed);
        ::PostMessageA(
            focus, WM_MOUSEWHEEL, MAKEWPARAM(0, delta),
            MAKELPARAM((placed.left + placed.right) / 2, (placed.top + placed.bottom) / 2));
        window.PumpMessages();
    };
    // Over a button the window scrolls; half notches add up.
    turn("Button2", -WHEEL_DELTA);
    EXPECT_EQ(window.ScrollPosition().y, notch);
    turn("Button2", WHEEL_DELTA / 2);
    EXPECT_EQ(window.ScrollPosition().y, notch);
    turn("Button2", WHEEL_DELTA / 2);
    EXPECT_EQ(window.ScrollPosition().y, 0);
    // Over a list with nothing more to show, so does the window.
    turn("Memo1", -WHEEL_DELTA);
    EXPECT_EQ(window.ScrollPosition().y, notch);
    Scroll(WM_VSCROLL, SB_TOP);
    // Over a list with more lines than it shows, the list scrolls and the window stays.
    std::string many;
    for (int i = 0; i < 40; ++i) {
        many += "C:\\Video\\part" + std::to_string(i) + ".avi\r\n";
    }
    ::SetWindowTextA(Control("Memo1"), many.c_str());
    turn("Memo1", -WHEEL_DELTA);
    EXPECT_EQ(window.ScrollPosition().y, 0);
    EXPECT_GT(::SendMessageA(Control("Memo1"), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_P(SmallScreen, TheFocusBringsEveryControlIntoViewInBothDirections) {
    // Room for the largest control that takes the keyboard, not for the window.
    const RECT workArea{0, 0, Px(420, dpi), Px(300, dpi)};
    window.ShowIn(workArea);
    ExpectInside(workArea);
    HWND main = window.Handle();
    EXPECT_TRUE(HasStyle(main, WS_VSCROLL));
    EXPECT_TRUE(HasStyle(main, WS_HSCROLL));
    ASSERT_EQ(::GetFocus(), Control("Memo1"));
    // The focus moves on in tab order as Tab moves it (lists keep Tab for themselves), as far
    // as the split button.
    std::vector<std::string> visited;
    for (int step = 0; step < 60 && ::GetFocus() != Control("Button10"); ++step) {
        ::SetFocus(::GetNextDlgTabItem(main, ::GetFocus(), FALSE));
        window.PumpMessages();
        HWND focus = ::GetFocus();
        for (const ControlSpec& row : ControlTable()) {
            // A drop-down's edit part has the focus.
            if (focus == Control(row.Name) ||
                (row.Kind == ControlKind::ComboBox && ::GetParent(focus) == Control(row.Name))) {
                SCOPED_TRACE(row.Name);
                visited.push_back(row.Name);
                EXPECT_TRUE(InView(Control(row.Name))) << Describe(InClient(Control(row.Name)));
            }
        }
    }
    EXPECT_EQ(::GetFocus(), Control("Button10"));
    EXPECT_GT(window.ScrollPosition().x, 0);
    EXPECT_GT(window.ScrollPosition().y, 0);
    EXPECT_GE(visited.size(), 20u);
    ExpectContentAtDesign();
    // And back to the first.
    ::SetFocus(Control("Memo1"));
    window.PumpMessages();
    EXPECT_TRUE(InView(Control("Memo1")));
    EXPECT_EQ(window.ScrollPosition().x, 0);
    EXPECT_EQ(window.ScrollPosition().y, 0);

    // The wheel tilted to the right over a button moves the view to the right.
    RECT browse;
    ::GetWindowRect(Control("Button2"), &browse);
    ::PostMessageA(Control("Memo1"), WM_MOUSEHWHEEL, MAKEWPARAM(0, WHEEL_DELTA),
                   MAKELPARAM(browse.left + 2, browse.top + 2));
    window.PumpMessages();
    EXPECT_GT(window.ScrollPosition().x, 0);
    EXPECT_EQ(window.ScrollPosition().y, 0);
}

INSTANTIATE_TEST_SUITE_P(Dpi, SmallScreen, ::testing::Values(96, 144, 168, 192));

// A 1920 by 1080 screen with the task bar at the bottom.
TEST(LaptopScreen, At150PercentTheWindowSitsInsideTheWorkArea) {
    FakeDesktop desktop;
    MainWindow window{desktop, 144};
    const RECT workArea{0, 0, 1920, 1008};
    window.ShowIn(workArea);
    RECT outer;
    ::GetWindowRect(window.Handle(), &outer);
    EXPECT_GE(outer.top, workArea.top);
    EXPECT_LE(outer.bottom, workArea.bottom);
    EXPECT_FALSE(HasStyle(window.Handle(), WS_VSCROLL | WS_HSCROLL));
    RECT client;
    ::GetClientRect(window.Handle(), &client);
    EXPECT_EQ(client.bottom, 926);
}

TEST(LaptopScreen, At175PercentTheSplitButtonCanBeReached) {
    FakeDesktop desktop;
    MainWindow window{desktop, 168};
    const RECT workArea{0, 0, 1920, 1010};
    window.ShowIn(workArea);
    RECT outer;
    ::GetWindowRect(window.Handle(), &outer);
    EXPECT_GE(outer.top, workArea.top);
    EXPECT_LE(outer.bottom, workArea.bottom);
    EXPECT_TRUE(HasStyle(window.Handle(), WS_VSCROLL));
    HWND split = window.Control("Button10");
    ::SetFocus(split);
    window.PumpMessages();
    RECT placed;
    ::GetWindowRect(split, &placed);
    ::MapWindowPoints(HWND_DESKTOP, window.Handle(), reinterpret_cast<POINT*>(&placed), 2);
    RECT client;
    ::GetClientRect(window.Handle(), &client);
    EXPECT_GE(placed.top, 0);
    EXPECT_LE(placed.bottom, client.bottom);
    EXPECT_GT(window.ScrollPosition().y, 0);
}

// Moved to a monitor of another scale, the window takes the system's rectangle and lays itself
// out at the new scale; where the rectangle is smaller than the content, the content scrolls.
TEST(MonitorScale, ASmallerSuggestedRectangleScrollsTheContentAtTheNewScale) {
    FakeDesktop desktop;
    MainWindow window{desktop, 96};
    window.ShowIn({0, 0, 1920, 1040});
    HWND main = window.Handle();
    const RECT suggested{100, 50, 100 + Px(400, 192), 50 + Px(500, 192)};
    ::SendMessageA(main, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(window.Dpi(), 192);
    RECT outer;
    ::GetWindowRect(main, &outer);
    EXPECT_EQ(Describe(outer), Describe(suggested));
    EXPECT_TRUE(HasStyle(main, WS_VSCROLL));
    EXPECT_TRUE(HasStyle(main, WS_HSCROLL));
    ::SendMessageA(main, WM_VSCROLL, SB_BOTTOM, 0);
    ::SendMessageA(main, WM_HSCROLL, SB_BOTTOM, 0);
    RECT client;
    ::GetClientRect(main, &client);
    const POINT scroll = window.ScrollPosition();
    EXPECT_EQ(scroll.x, Px(561, 192) - client.right);
    EXPECT_EQ(scroll.y, Px(617, 192) - client.bottom);
    RECT split;
    ::GetWindowRect(window.Control("Button10"), &split);
    ::MapWindowPoints(HWND_DESKTOP, main, reinterpret_cast<POINT*>(&split), 2);
    EXPECT_EQ(Describe(split),
              Describe({Px(456, 192) - scroll.x, Px(584, 192) - scroll.y,
                        Px(456 + 99, 192) - scroll.x, Px(584 + 25, 192) - scroll.y}));
}

}  // namespace
}  // namespace morvek::test
