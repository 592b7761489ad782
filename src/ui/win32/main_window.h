#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "model/desktop.h"
#include "ui/common/window_shell.h"
#include "ui/common/window_toolkit.h"

namespace morvek {

// The main window in native Windows controls: one standard control per row of the control table,
// at the table's design pixels scaled to the monitor, in the table's tab order. The window shell
// runs the actions; this window only builds the controls, reads and writes their values, and
// hands clicks, keys, drops and close requests to it. Every message goes through one window
// procedure, which finds this object in GWLP_USERDATA and shows any error that reaches it.
class MainWindow : private WindowToolkit {
  public:
    // `dpi`: pixels per inch of the monitor the window is laid out for; 0 for the system's.
    explicit MainWindow(Desktop& desktop, int dpi = 0);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Runs Init. Kept apart from construction so that its message boxes have this window as
    // their owner.
    void Create();
    void ShowCentred();

    HWND Handle() const { return window_; }
    // The control built for a row of the control table or the line table; null for others.
    HWND Control(const std::string& name) const;
    int Dpi() const { return dpi_; }
    WindowModel& Model() { return shell_.Model(); }
    WindowShell& Shell() { return shell_; }
    bool TerminateRequested() const { return shell_.TerminateRequested(); }
    bool Busy() const { return busy_; }

    // The message loop's look at a message before it is dispatched: keys pressed in the window
    // go to the key preview first, Tab moves between controls, and while a program runs the
    // user's input on the window is dropped. True when the message needs no dispatching.
    bool PreTranslate(MSG& message);

    // Handles every message waiting for this thread; the runner calls it every few dozen
    // milliseconds while a program runs, so the window repaints and answers a close request.
    void PumpMessages();

    // Runs the message loop until the window is closed or the application is told to end; the
    // exit code.
    int RunMessageLoop();

  private:
    static constexpr int kFirstRowId = 100;
    static constexpr int kFirstLineId = 1000;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR row, DWORD_PTR self);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void ShowError(const char* text);

    void Build();
    HWND BuildControl(const ControlSpec& row, size_t index);
    // The window's font at `points` (0: the window's own size), made on first use.
    HFONT FontOf(int points);
    void FitComboHeight(HWND box, int height);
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
    void CloseWindow() override;

    WindowShell shell_;
    int dpi_;
    HWND window_ = nullptr;
    std::vector<HFONT> fonts_;  // the window's font first, then those of rows with their own size
    HBRUSH silver_ = nullptr;
    std::vector<HWND> rows_;   // by index in ControlTable()
    std::vector<HWND> lines_;  // by index in LineTable()
    bool shown_ = false;
    bool busy_ = false;
};

}  // namespace morvek
