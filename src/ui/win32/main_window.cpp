/*
 * Connects the main window's messages and controls to the window shell. Messages taken from the
 * queue pass PreTranslate first, which drops them while the window is busy, gives keys to the
 * shell, or lets the dialog keys work; what remains is translated and dispatched. In the other
 * direction the shell reads, writes and enables controls through the toolkit methods, which find a
 * control's handle by its row's index in the control table. The window is built in the
 * constructor, and Create and ShowPlaced follow in that order.
 */
#include "ui/win32/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <exception>

#include "model/actions.h"
#include "ui/common/window_caption.h"
#include "ui/win32/ansi_file_names.h"
#include "ui/win32/control_styles.h"
#include "ui/win32/control_values.h"
#include "ui/win32/monitor_dpi.h"
#include "ui/win32/window_placement.h"

namespace morvek {

namespace {

const std::vector<ControlSpec>& Rows() {
    return ControlTable();
}

unsigned PressedShiftKeys() {
    // GetKeyState is negative while a key is down, as of the message last taken from the queue, so
    // the result fits the key message being handled.
    unsigned shift = 0;
    if (::GetKeyState(VK_SHIFT) < 0) {
        shift |= kShift;
    }
    if (::GetKeyState(VK_MENU) < 0) {
        shift |= kAlt;
    }
    if (::GetKeyState(VK_CONTROL) < 0) {
        shift |= kCtrl;
    }
    return shift;
}

// What the user does to the window with mouse, keyboard and drag and drop; painting, moving
// and the title bar's close button are not among it.
bool IsUserInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_DROPFILES;
}

void Discard(const MSG& message) {
    // A drop message owns memory that DragFinish must free even when nobody looks at the files;
    // key and mouse messages own nothing.
    if (message.message == WM_DROPFILES) {
        ::DragFinish(reinterpret_cast<HDROP>(message.wParam));
    }
}

}  // namespace

MainWindow::MainWindow(Desktop& desktop, int dpi) : shell_(*this, desktop), dpi_(dpi) {
    // A class background may be a system colour's number plus one in place of a brush; nothing has
    // to be deleted for it.
    RegisterWindowClass(kClassName, WindowProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    Build();
}

MainWindow::~MainWindow() {
    // The pointer to this object is cleared first, because DestroyWindow still sends messages to
    // the window procedure. The fonts and the brush go after the controls that use them.
    if (window_ != nullptr) {
        ::SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
    for (auto& [points, font] : fonts_) {
        ::DeleteObject(font);
    }
    if (silver_ != nullptr) {
        ::DeleteObject(silver_);
    }
}

void MainWindow::Create() {
    shell_.Create();
}

HWND MainWindow::ParentOf(const char* parentName) const {
    // An empty name stands for the window itself. A named parent must have been built before its
    // children, else Control finds null.
    return *parentName == '\0' ? window_ : Control(parentName);
}

HWND MainWindow::Control(const std::string& name) const {
    // The loop runs over the handles and not over the table, so a lookup while the rows are still
    // being built finds those made so far.
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (name == Rows()[i].Name) {
            return rows_[i];
        }
    }
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (name == LineTable()[i].Name) {
            return lines_[i];
        }
    }
    return nullptr;
}

HWND MainWindow::Window(const ControlSpec& row) const {
    // The row's distance from the table's first element is its index, so `row` must be an element
    // of the table itself and never a copy. A row without a handle yet makes at() throw.
    return rows_.at(static_cast<size_t>(&row - Rows().data()));
}

void MainWindow::ShowPlaced() {
    ShowIn(WorkAreaOf(window_));
}

void MainWindow::ShowIn(const RECT& workArea) {
    // The frame around the client area as the system draws it at the window's DPI.
    ::ShowScrollBar(window_, SB_BOTH, FALSE);
    // Measured after the scroll bars are hidden, so they don't count as frame. With the window's
    // corner at (100, 100) and the client area's at (108, 131) on the screen, the frame is 8 wide
    // on the left and 31 high at the top.
    RECT outer;
    RECT client;
    ::GetWindowRect(window_, &outer);
    ::GetClientRect(window_, &client);
    ::MapWindowPoints(window_, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    const RECT frame{client.left - outer.left, client.top - outer.top, outer.right - client.right,
                     outer.bottom - client.bottom};
    const int windowDpi = WindowDpi(window_);
    const Placement placement = PlaceWindow(
        content_, frame, workArea,
        {SystemMetricForDpi(SM_CXVSCROLL, windowDpi), SystemMetricForDpi(SM_CYHSCROLL, windowDpi)});
    const RECT& placed = placement.Outer;
    ::SetWindowPos(window_, nullptr, placed.left, placed.top, placed.right - placed.left,
                   placed.bottom - placed.top, SWP_NOZORDER);
    // Comes after the window has its final size, which decides the scroll bars it needs.
    FitScrollBars();
    ::ShowWindow(window_, SW_SHOW);
    // The keyboard starts at the first control in tab order.
    if (HWND first = ::GetNextDlgTabItem(window_, nullptr, FALSE)) {
        ::SetFocus(first);
    }
    FollowFocus();
    ::UpdateWindow(window_);
    shown_ = true;
}

bool MainWindow::IsOwnInput(const MSG& message) const {
    // Message boxes and other top-level windows are not children of this one, so their input
    // passes even while this window is busy.
    return IsUserInput(message.message) &&
           (message.hwnd == window_ || ::IsChild(window_, message.hwnd));
}

bool MainWindow::PreTranslate(MSG& message) {
    if (window_ == nullptr || !IsOwnInput(message)) {
        return false;
    }
    if (busy_) {
        // Esc is handed on as the stop key and then dropped like the rest, so no control sees it.
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
            shell_.KeyDown(kStopKeyCode, PressedShiftKeys());
        }
        Discard(message);
        return true;
    }
    if ((message.message == WM_MOUSEWHEEL || message.message == WM_MOUSEHWHEEL) &&
        RouteWheel(message)) {
        return true;
    }
    if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
        shell_.KeyDown(static_cast<uint16_t>(message.wParam), PressedShiftKeys());
        // The key's action may have ended the window; without a handle there is no dialog to ask
        // and nothing left to dispatch to.
        if (window_ == nullptr) {
            return true;
        }
    }
    return ::IsDialogMessageA(window_, &message) != FALSE;
}

void MainWindow::PumpMessages() {
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // For the message loop that is waiting further out.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            // Peeking on would take out the quit message just posted and post it again, without
            // end.
            return;
        }
        if (!PreTranslate(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
        FollowFocus();
    }
    FollowFocus();
}

int MainWindow::RunMessageLoop() {
    MSG message;
    // GetMessage gives 0 for WM_QUIT and -1 for an error; both end the loop, and the error makes
    // the exit code 1.
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (!PreTranslate(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
        FollowFocus();
    }
    return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 1;
}

void MainWindow::Dropped(size_t rowIndex, HDROP drop) {
    std::vector<std::wstring> dropped;
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length leaves out the closing null, so the buffer is one character longer and is cut
        // back after the call.
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        std::wstring file(length + 1, L'\0');
        ::DragQueryFileW(drop, i, file.data(), length + 1);
        file.resize(length);
        dropped.push_back(std::move(file));
    }
    ::DragFinish(drop);
    // The names are copies by now, so the drop could be released before the shell acts on them,
    // which may take a while.
    shell_.Drop(Rows()[rowIndex], TakeFileNames(window_, dropped));
}

ControlValue MainWindow::ReadValue(const ControlSpec& control) {
    return ReadControl(Window(control), control.Kind);
}

void MainWindow::WriteValue(const ControlSpec& control, const ControlValue& value, unsigned parts) {
    WriteControl(Window(control), control.Kind, value, parts);
}

void MainWindow::SetEnabled(const ControlSpec& control, bool enabled) {
    ::EnableWindow(Window(control), enabled ? TRUE : FALSE);
}

bool MainWindow::AskYesNo(const std::string& caption, const std::string& question) {
    // "No" is the default button, so a careless Enter declines.
    return ::MessageBoxA(window_, question.c_str(), caption.c_str(),
                         MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
}

void MainWindow::SetCaption(const std::string& caption) {
    ::SetWindowTextA(window_, caption.c_str());
}

void MainWindow::SetBusy(bool busy) {
    if (!busy) {
        // Input made while the program ran is dropped, not delivered now.
        MSG message;
        // The queue is searched for all windows of the thread, one range at a time. Input on this
        // window is discarded, and input on others, such as a key pressed in another top-level
        // window, is still delivered.
        const UINT ranges[][2] = {
            {WM_KEYFIRST, WM_KEYLAST}, {WM_MOUSEFIRST, WM_MOUSELAST}, {WM_DROPFILES, WM_DROPFILES}};
        for (const auto& range : ranges) {
            while (::PeekMessageA(&message, nullptr, range[0], range[1], PM_REMOVE)) {
                if (IsOwnInput(message)) {
                    Discard(message);
                } else {
                    ::TranslateMessage(&message);
                    ::DispatchMessageA(&message);
                }
            }
        }
    }
    // Changes after the queue is emptied, so code run by the messages dispatched above still finds
    // the window busy.
    busy_ = busy;
    ::SetCursor(::LoadCursorA(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void MainWindow::SetStoppable(bool stoppable) {
    ::EnableMenuItem(::GetSystemMenu(window_, FALSE), kStopCommand,
                     MF_BYCOMMAND | (stoppable ? MF_ENABLED : MF_GRAYED));
}

// Posted and not sent, so the caller returns before the window handles the close.
void MainWindow::CloseWindow() {
    ::PostMessageA(window_, WM_CLOSE, 0, 0);
}

}  // namespace morvek
