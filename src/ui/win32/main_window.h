#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "model/desktop.h"
#include "ui/common/window_shell.h"
#include "ui/common/window_toolkit.h"
#include "ui/win32/taskbar_button.h"

namespace morvek {

// The main window in native Windows controls: one standard control per row of the control table,
// at the table's design pixels scaled to the monitor, in the table's tab order. The window shell
// runs the actions; this window only builds the controls, reads and writes their values, and
// hands clicks, keys, drops and close requests to it. Every message goes through one window
// procedure, which finds this object in GWLP_USERDATA and shows any error that reaches it.
//
// The window opens inside the work area of its monitor; where that is smaller than the window,
// the window takes what there is and its content scrolls (scroll bars, the mouse wheel, and the
// keyboard's focus, which brings a hidden control into view). When the window moves to a monitor
// with another scale, it takes the system's suggested size and lays itself out anew at that
// scale.
class MainWindow : private WindowToolkit {
  public:
    // `dpi`: pixels per inch the window is laid out for; 0 for those of the monitor it opens on.
    explicit MainWindow(Desktop& desktop, int dpi = 0);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Runs Init. Kept apart from construction so that its message boxes have this window as
    // their owner.
    void Create();
    // Shows the window in the work area of the monitor it opens on.
    void ShowPlaced();
    // Shows the window as if its monitor had this work area, in screen coordinates.
    void ShowIn(const RECT& workArea);

    HWND Handle() const { return window_; }
    // The control built for a row of the control table or the line table; null for others.
    HWND Control(const std::string& name) const;
    int Dpi() const { return dpi_; }
    // How far the content is scrolled, in pixels.
    POINT ScrollPosition() const { return scroll_; }
    WindowModel& Model() { return shell_.Model(); }
    WindowShell& Shell() { return shell_; }
    bool TerminateRequested() const { return shell_.TerminateRequested(); }
    bool Busy() const { return busy_; }
    // The window's button on the task bar, which shows a running batch's progress.
    TaskbarButton& Taskbar() { return taskbar_; }

    // The message loop's look at a message before it is dispatched: keys pressed in the window
    // go to the key preview first, Tab moves between controls, and while a program runs the
    // user's input on the window is dropped but for Esc, which asks whether to stop the batch
    // (as the system menu's "Stop after this file" does). True when the message needs no
    // dispatching.
    bool PreTranslate(MSG& message);

    // Handles every message waiting for this thread; the runner calls it every few dozen
    // milliseconds while a program runs, so the window repaints and answers a close request.
    // A control the keyboard's focus moved to is then scrolled into view.
    void PumpMessages();

    // Runs the message loop until the window is closed or the application is told to end; the
    // exit code.
    int RunMessageLoop();

  private:
    static constexpr const char* kClassName = "MorvekMainWindow";
    static constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    static constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;
    static constexpr int kFirstRowId = 100;
    static constexpr int kFirstLineId = 1000;
    // The system menu's "Stop after this file"; the system keeps the low four bits of its
    // commands to itself.
    static constexpr UINT kStopCommand = 0x0110;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR row, DWORD_PTR self);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // window_layout.cpp: the controls, their fonts and places at the window's DPI.
    void Build();
    HWND BuildControl(const ControlSpec& row, size_t index);
    // The window's font at `points` (0: the window's own size) and the window's DPI, made on
    // first use.
    HFONT FontOf(int points);
    // Places every control at the window's DPI less the scroll position, in its font; sets the
    // content's size.
    void Layout();
    void FitComboHeight(HWND box, int height);
    void DpiChanged(int dpi, const RECT& suggested);

    // window_scroll.cpp: the content scrolled inside a window smaller than it.
    // Shows the scroll bars the content needs in the window's present size.
    void FitScrollBars();
    void ScrollTo(int x, int y);
    void Scrolled(int bar, int request);
    void Wheel(int bar, int delta);
    // The system gives the wheel to the keyboard's focus. In a window that scrolls, the wheel
    // scrolls what is under the mouse instead: a list with more to show that way, else the
    // window. True when the window took it.
    bool RouteWheel(MSG& message);
    // Brings the control with the keyboard's focus into view when the focus moved.
    void FollowFocus();

    HWND ParentOf(const char* parentName) const;
    HWND Window(const ControlSpec& row) const;
    bool IsOwnInput(const MSG& message) const;
    void Dropped(size_t rowIndex, HDROP drop);
    LRESULT ControlColour(UINT message, HDC dc, HWND control);

    // WindowToolkit
    ControlValue ReadValue(const ControlSpec& control) override;
    void WriteValue(const ControlSpec& control, const ControlValue& value, unsigned parts) override;
    void SetEnabled(const ControlSpec& control, bool enabled) override;
    bool AskYesNo(const std::string& caption, const std::string& question) override;
    void SetCaption(const std::string& caption) override;
    void SetBusy(bool busy) override;
    void SetStoppable(bool stoppable) override;
    void CloseWindow() override;

    WindowShell shell_;
    TaskbarButton taskbar_;
    int dpi_;
    HWND window_ = nullptr;
    std::map<int, HFONT> fonts_;  // by size in points
    HBRUSH silver_ = nullptr;
    std::vector<HWND> rows_;   // by index in ControlTable()
    std::vector<HWND> lines_;  // by index in LineTable()
    bool shown_ = false;
    bool busy_ = false;
    SIZE content_{0, 0};  // the controls' extent at the window's DPI
    POINT scroll_{0, 0};
    int wheel_[2] = {0, 0};  // wheel turns not yet scrolled, by bar, in WHEEL_DELTA parts
    HWND focus_ = nullptr;
};

}  // namespace morvek
