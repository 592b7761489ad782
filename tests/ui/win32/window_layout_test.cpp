// The native window as built from the control table: every row and line against the control the
// system created for it, at several monitor resolutions, as opened there or moved there from a
// monitor at 100 %.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "fake_desktop.h"
#include "ui/common/control_table.h"
#include "ui/win32/main_window.h"

namespace morvek::test {
namespace {

// A control matches when its style masked with TypeMask equals Type. Button, static and combo box
// types are numbers held in the low bits, not separate flags, so the whole field is compared. A
// Type of 0, as for Edit, demands that the masked bits are clear.
struct Expected {
    const char* ClassName;
    DWORD TypeMask;
    DWORD Type;
};

// The standard control each kind of row is shown with, and the style bits that make it so.
const std::map<ControlKind, Expected> kControlOfKind = {
    {ControlKind::Group, {"Button", BS_TYPEMASK, BS_GROUPBOX}},
    {ControlKind::Panel, {"Static", SS_TYPEMASK, SS_ETCHEDFRAME}},
    {ControlKind::List,
     {"Edit", ES_MULTILINE | WS_VSCROLL | WS_HSCROLL, ES_MULTILINE | WS_VSCROLL | WS_HSCROLL}},
    {ControlKind::Button, {"Button", BS_TYPEMASK, BS_PUSHBUTTON}},
    {ControlKind::CheckBox, {"Button", BS_TYPEMASK, BS_AUTOCHECKBOX}},
    {ControlKind::Edit, {"Edit", ES_MULTILINE, 0}},
    {ControlKind::Label, {"Static", SS_TYPEMASK, SS_LEFT}},
    {ControlKind::ComboBox, {"ComboBox", 3, CBS_DROPDOWN}},
};

// The zeroed buffer makes a failed call give an empty string, which then fails the comparison with
// the expected class.
std::string ClassOf(HWND window) {
    char name[64] = {};
    ::GetClassNameA(window, name, sizeof name);
    return name;
}

// Text beyond 255 characters is cut off, so a longer caption would not compare equal.
std::string TextOf(HWND window) {
    char text[256] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

DWORD StyleOf(HWND window) {
    return static_cast<DWORD>(::GetWindowLongPtrA(window, GWL_STYLE));
}

// The control's outer rectangle in its parent's client coordinates.
RECT PlacedIn(HWND control) {
    // A RECT has the layout of two POINTs, which lets one call map both corners from the screen to
    // the parent.
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// RECT has no comparison of its own. As text, {10, 20, 110, 45} becomes "10,20 100x25", and a
// failed check prints both rectangles readably.
std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// MulDiv rounds to the nearest pixel: 617 at 144 dpi is 925.5 and gives 926.
int Px(int design, int dpi) {
    return ::MulDiv(design, dpi, 96);
}

// Position and size are rounded separately and then added, which can differ from rounding the far
// edge. With x and width both 1 at 144 dpi, the right edge is 2 + 2 = 4, while Px(2) is 3.
RECT Rect(int x, int y, int width, int height, int dpi) {
    return {Px(x, dpi), Px(y, dpi), Px(x, dpi) + Px(width, dpi), Px(y, dpi) + Px(height, dpi)};
}

// The parameters are the scale to end at and whether the window gets there by a move. The tests
// compare against dpi in both cases, so a moved window must match one opened at that scale.
class WindowLayout : public ::testing::TestWithParam<std::tuple<int, bool>> {
  protected:
    WindowLayout() {
        if (moved) {
            // As the system tells a window moved to a monitor of this scale: its frame around
            // the content at the new scale.
            HWND main = window.Handle();
            RECT outer;
            RECT client;
            ::GetWindowRect(main, &outer);
            ::GetClientRect(main, &client);
            // A client rectangle starts at 0,0, so its right and bottom are its size, and the
            // outer size less these is the frame. At 192 dpi the content added to it is 1122 by
            // 1234.
            const RECT suggested{
                outer.left, outer.top,
                outer.left + (outer.right - outer.left - client.right) + Px(561, dpi),
                outer.top + (outer.bottom - outer.top - client.bottom) + Px(617, dpi)};
            ::SendMessageA(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                           reinterpret_cast<LPARAM>(&suggested));
        }
    }

    // Members are initialised in the order declared, and window uses the three before it, so it
    // must stay last. The constructor body runs after that and can already send to it.
    int dpi = std::get<0>(GetParam());
    bool moved = std::get<1>(GetParam());
    FakeDesktop desktop;
    MainWindow window{desktop, moved ? 96 : dpi};

    // An empty parent name marks a row that stands directly in the main window.
    HWND ParentOf(const char* name) const {
        return *name == '\0' ? window.Handle() : window.Control(name);
    }
};

TEST_P(WindowLayout, EveryRowIsItsStandardControlAtTheDesignPixels) {
    for (const ControlSpec& row : ControlTable()) {
        SCOPED_TRACE(row.Name);
        HWND control = window.Control(row.Name);
        // Stops the test at a missing control, since the checks below all need its handle.
        ASSERT_NE(control, nullptr);
        const Expected& expected = kControlOfKind.at(row.Kind);
        EXPECT_EQ(ClassOf(control), expected.ClassName);
        EXPECT_EQ(StyleOf(control) & expected.TypeMask, expected.Type);
        EXPECT_EQ(::GetParent(control), ParentOf(row.Parent));
        const RECT placed = PlacedIn(control);
        if (row.Width == 0) {
            // Sized to its caption.
            EXPECT_EQ(placed.left, Px(row.X, dpi));
            EXPECT_EQ(placed.top, Px(row.Y, dpi));
            EXPECT_GT(placed.right - placed.left, Px(40, dpi));
            EXPECT_GT(placed.bottom - placed.top, Px(8, dpi));
        } else if (row.Kind == ControlKind::ComboBox) {
            // The system gives a closed drop-down at least the height its font needs: Wine's
            // stand-in for the font is taller by a pixel or two than the original.
            const RECT design = Rect(row.X, row.Y, row.Width, row.Height, dpi);
            // The design's bottom replaces the real one, so only left, top and width must match
            // exactly; the height has its own tolerance below.
            EXPECT_EQ(Describe({placed.left, placed.top, placed.right, design.bottom}),
                      Describe(design));
            EXPECT_NEAR(placed.bottom, design.bottom, Px(2, dpi));
        } else {
            EXPECT_EQ(Describe(placed), Describe(Rect(row.X, row.Y, row.Width, row.Height, dpi)));
        }
        if (row.Kind != ControlKind::List) {
            EXPECT_EQ(TextOf(control), row.Caption);
        }
        EXPECT_EQ(::IsWindowEnabled(control) != FALSE, row.Enabled);
        // A child counts as visible only if its ancestors are too, so while the main window is
        // hidden this accepts the control.
        EXPECT_TRUE(::IsWindowVisible(control) || !::IsWindowVisible(window.Handle()));
        // The low style bits mean different things in each window class; ES_READONLY applies only
        // to the Edit controls behind these two kinds.
        if (row.Kind == ControlKind::Edit || row.Kind == ControlKind::List) {
            EXPECT_EQ((StyleOf(control) & ES_READONLY) != 0, row.ReadOnly);
        }
        const bool tabStop = row.Kind != ControlKind::Group && row.Kind != ControlKind::Panel &&
                             row.Kind != ControlKind::Label;
        EXPECT_EQ((StyleOf(control) & WS_TABSTOP) != 0, tabStop);

        if (row.Kind == ControlKind::Panel) {
            continue;  // a frame without text takes no font
        }
        // "MS Sans Serif" at the row's size, 8 points unless it has its own.
        LOGFONTA font{};
        auto* handle = reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0));
        // A control that was never given a font answers null, so this also shows that one was set.
        ASSERT_NE(handle, nullptr);
        ::GetObjectA(handle, sizeof font, &font);
        EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
        // A negative height asks for the character height without internal leading. A point is
        // 1/72 inch, so 8 points give -11 at 96 dpi, -16 at 144 and -21 at 192.
        EXPECT_EQ(font.lfHeight, -::MulDiv(row.FontPoints > 0 ? row.FontPoints : 8, dpi, 72));
    }
}

TEST_P(WindowLayout, LinesAreEtchedAcrossTheirParents) {
    for (const LineSpec& line : LineTable()) {
        SCOPED_TRACE(line.Name);
        HWND control = window.Control(line.Name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ClassOf(control), "Static");
        EXPECT_EQ(StyleOf(control) & SS_TYPEMASK,
                  static_cast<DWORD>(line.Vertical ? SS_ETCHEDVERT : SS_ETCHEDHORZ));
        EXPECT_EQ(::GetParent(control), ParentOf(line.Parent));
        const RECT placed = PlacedIn(control);
        EXPECT_EQ(placed.left, Px(line.X, dpi));
        EXPECT_EQ(placed.top, Px(line.Y, dpi));
        // Only the extent along the line is compared, not its thickness.
        EXPECT_EQ(line.Vertical ? placed.bottom - placed.top : placed.right - placed.left,
                  Px(line.Length, dpi));
    }
}

TEST_P(WindowLayout, ChildrenStandInTheTablesTabOrder) {
    // Grouped by parent, each list keeps the table's order; the empty key holds the main window's
    // own children.
    std::map<std::string, std::vector<std::string>> expected;
    for (const ControlSpec& row : ControlTable()) {
        expected[row.Parent].push_back(row.Name);
    }
    for (const auto& [parent, names] : expected) {
        SCOPED_TRACE(parent);
        std::vector<std::string> created;
        // GW_CHILD and GW_HWNDNEXT walk the siblings in Z order, which is also the order dialog
        // navigation follows.
        for (HWND child = ::GetWindow(ParentOf(parent.c_str()), GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            // A child that belongs to no row adds nothing to the list, so it does not disturb the
            // comparison.
            for (const ControlSpec& row : ControlTable()) {
                if (window.Control(row.Name) == child) {
                    created.push_back(row.Name);
                }
            }
        }
        EXPECT_EQ(created, names);
    }
}

TEST_P(WindowLayout, WindowFitsItsControlsWithTheSystemMenuOnlyCentredInTheWorkArea) {
    HWND main = window.Handle();
    EXPECT_EQ(TextOf(main), "Morvek V4.1");
    const DWORD style = StyleOf(main);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    RECT client;
    ::GetClientRect(main, &client);
    // The controls reach 561 by 617 design pixels: the design's 569 by 644 less the frame.
    EXPECT_EQ(client.right, Px(561, dpi));
    // Checked before showing and again after it, so placing the window must not change the
    // content's size.
    EXPECT_EQ(client.bottom, Px(617, dpi));

    window.ShowPlaced();
    RECT outer;
    ::GetWindowRect(main, &outer);
    MONITORINFO monitor{};
    // GetMonitorInfoA fails unless cbSize is set first.
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(::GetMonitorInfoA(::MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT& area = monitor.rcWork;
    // An odd number of spare pixels cannot be halved evenly, hence the tolerance of one.
    EXPECT_NEAR((outer.left + outer.right) / 2, (area.left + area.right) / 2, 1);
    EXPECT_NEAR((outer.top + outer.bottom) / 2, (area.top + area.bottom) / 2, 1);
    // The work area here is larger than the window: nothing scrolls.
    EXPECT_FALSE(StyleOf(main) & (WS_VSCROLL | WS_HSCROLL));
    ::GetClientRect(main, &client);
    EXPECT_EQ(client.right, Px(561, dpi));
    EXPECT_EQ(client.bottom, Px(617, dpi));
}

TEST_P(WindowLayout, TabMovesThroughTheTableOrderAcrossGroups) {
    window.ShowPlaced();
    EXPECT_EQ(::GetFocus(), window.Control("Memo1"));
    ::SetFocus(window.Control("Edit1"));
    for (const char* next : {"Button3", "Edit2", "Button4"}) {
        ::PostMessageA(::GetFocus(), WM_KEYDOWN, VK_TAB, 1);
        // The key is posted, not sent, because Tab is turned into a focus change in the message
        // loop; a sent message would go straight to the control's window procedure.
        window.PumpMessages();
        EXPECT_EQ(::GetFocus(), window.Control(next)) << next;
    }
}

// 100 %, 150 % and 200 %.
INSTANTIATE_TEST_SUITE_P(Dpi, WindowLayout,
                         ::testing::Combine(::testing::Values(96, 144, 192), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             // Test names must be unique and free of punctuation: 144 dpi gives
                             // "144" and "144MovedFrom96".
                             return std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "MovedFrom96" : "");
                         });

}  // namespace
}  // namespace morvek::test
