#include "ui/win32/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <exception>

#include "model/actions.h"
#include "ui/common/window_caption.h"
#include "ui/win32/control_styles.h"
#include "ui/win32/control_values.h"

namespace morvek {

namespace {

constexpr const char* kClassName = "MorvekForm1";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;
constexpr const char* kFontFace = "MS Sans Serif";
constexpr int kFontPoints = 8;
// Room for the list of a drop-down below its edit part, in design pixels.
constexpr int kDropDownHeight = 160;

const std::vector<ControlSpec>& Rows() {
    return ControlTable();
}

int SystemDpi() {
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

void RegisterWindowClass(WNDPROC procedure) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (::GetClassInfoExA(::GetModuleHandleA(nullptr), kClassName, &windowClass)) {
        return;
    }
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hIcon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    ::RegisterClassExA(&windowClass);
}

unsigned PressedShiftKeys() {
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
    if (message.message == WM_DROPFILES) {
        ::DragFinish(reinterpret_cast<HDROP>(message.wParam));
    }
}

}  // namespace

MainWindow::MainWindow(Desktop& desktop, int dpi)
    : shell_(*this, desktop), dpi_(dpi > 0 ? dpi : SystemDpi()) {
    RegisterWindowClass(WindowProc);
    Build();
}

MainWindow::~MainWindow() {
    if (window_ != nullptr) {
        ::SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
    for (HFONT font : fonts_) {
        ::DeleteObject(font);
    }
    if (silver_ != nullptr) {
        ::DeleteObject(silver_);
    }
}

void MainWindow::Create() {
    shell_.Create();
}

HFONT MainWindow::FontOf(int points) {
    if (points <= 0) {
        points = kFontPoints;
    }
    if (points == kFontPoints && !fonts_.empty()) {
        return fonts_.front();
    }
    HFONT font = ::CreateFontA(-::MulDiv(points, dpi_, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, kFontFace);
    fonts_.push_back(font);
    return font;
}

void MainWindow::Build() {
    window_ =
        ::CreateWindowExA(kWindowExStyle, kClassName, kWindowCaption, kWindowStyle, CW_USEDEFAULT,
                          CW_USEDEFAULT, 0, 0, nullptr, nullptr, ::GetModuleHandleA(nullptr), this);
    if (window_ == nullptr) {
        throw std::runtime_error("The main window could not be created");
    }
    FontOf(kFontPoints);
    silver_ = ::CreateSolidBrush(FaceColour(Face::Silver));

    RECT client{0, 0, 0, 0};
    for (size_t i = 0; i < Rows().size(); ++i) {
        const ControlSpec& row = Rows()[i];
        rows_.push_back(BuildControl(row, i));
        if (*row.Parent == '\0') {
            RECT placed;
            ::GetWindowRect(rows_.back(), &placed);
            ::MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&placed), 2);
            ::UnionRect(&client, &client, &placed);
        }
    }
    const std::vector<LineSpec>& lines = LineTable();
    for (size_t i = 0; i < lines.size(); ++i) {
        const LineSpec& line = lines[i];
        const ControlStyle style = LineStyle(line);
        const int length = Scaled(line.Length, dpi_);
        const int thickness = Scaled(2, dpi_);
        const int width = line.Vertical ? thickness : length;
        const int height = line.Vertical ? length : thickness;
        HWND control =
            ::CreateWindowExA(style.ExStyle, style.ClassName, "", style.Style, Scaled(line.X, dpi_),
                              Scaled(line.Y, dpi_), width, height, ParentOf(line.Parent),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstLineId + i)),
                              ::GetModuleHandleA(nullptr), nullptr);
        // An etched line sizes itself for a border when created; it runs the design's length.
        ::SetWindowPos(control, nullptr, 0, 0, width, height,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        lines_.push_back(control);
    }

    // The window sizes itself to fit its controls.
    RECT outer = client;
    ::AdjustWindowRectEx(&outer, kWindowStyle, FALSE, kWindowExStyle);
    ::SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND MainWindow::BuildControl(const ControlSpec& row, size_t index) {
    const ControlStyle style = StyleOf(row);
    HFONT font = FontOf(row.FontPoints);
    int width = Scaled(row.Width, dpi_);
    int height = Scaled(row.Height, dpi_);
    if (row.Width == 0) {
        // Sized to its caption in its own font.
        HDC dc = ::GetDC(window_);
        HGDIOBJ before = ::SelectObject(dc, font);
        SIZE extent{};
        ::GetTextExtentPoint32A(dc, row.Caption, static_cast<int>(strlen(row.Caption)), &extent);
        ::SelectObject(dc, before);
        ::ReleaseDC(window_, dc);
        width = extent.cx;
        height = extent.cy;
    }
    const int createdHeight =
        row.Kind == ControlKind::ComboBox ? height + Scaled(kDropDownHeight, dpi_) : height;
    HWND control = ::CreateWindowExA(
        style.ExStyle, style.ClassName, row.Caption, style.Style, Scaled(row.X, dpi_),
        Scaled(row.Y, dpi_), width, createdHeight, ParentOf(row.Parent),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstRowId + index)),
        ::GetModuleHandleA(nullptr), nullptr);
    if (control == nullptr) {
        throw std::runtime_error(std::string("The control ") + row.Name + " could not be created");
    }
    ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (row.Kind == ControlKind::ComboBox) {
        for (const char* item : row.Items) {
            ::SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        ::SetWindowTextA(control, row.Caption);
        FitComboHeight(control, height);
    }
    if (!row.Enabled) {
        ::EnableWindow(control, FALSE);
    }
    // Containers pass their children's notifications on to the window; lists take drops.
    if (row.Kind == ControlKind::Group || row.Kind == ControlKind::Panel ||
        (row.Kind == ControlKind::List && row.OnDrop != nullptr)) {
        ::SetWindowSubclass(control, ChildProc, index, reinterpret_cast<DWORD_PTR>(this));
    }
    return control;
}

void MainWindow::FitComboHeight(HWND box, int height) {
    // A drop-down's height follows the height of its edit part, which follows the font; the
    // edit part is set so that the closed box is as high as the design. Systems differ in how
    // the two heights relate, so the box is measured again after each step.
    for (int step = 0; step < 3; ++step) {
        RECT placed;
        ::GetWindowRect(box, &placed);
        const int off = height - (placed.bottom - placed.top);
        const LRESULT itemHeight =
            ::SendMessageA(box, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
        if (off == 0 || itemHeight <= 0 || itemHeight + off <= 0) {
            return;
        }
        ::SendMessageA(box, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), itemHeight + off);
    }
}

HWND MainWindow::ParentOf(const char* parentName) const {
    return *parentName == '\0' ? window_ : Control(parentName);
}

HWND MainWindow::Control(const std::string& name) const {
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
    return rows_.at(static_cast<size_t>(&row - Rows().data()));
}

void MainWindow::ShowCentred() {
    RECT outer;
    ::GetWindowRect(window_, &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const int left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    ::SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::ShowWindow(window_, SW_SHOW);
    // The keyboard starts at the first control in tab order.
    if (HWND first = ::GetNextDlgTabItem(window_, nullptr, FALSE)) {
        ::SetFocus(first);
    }
    ::UpdateWindow(window_);
    shown_ = true;
}

bool MainWindow::IsOwnInput(const MSG& message) const {
    return IsUserInput(message.message) &&
           (message.hwnd == window_ || ::IsChild(window_, message.hwnd));
}

bool MainWindow::PreTranslate(MSG& message) {
    if (window_ == nullptr || !IsOwnInput(message)) {
        return false;
    }
    if (busy_) {
        Discard(message);
        return true;
    }
    if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
        shell_.KeyDown(static_cast<uint16_t>(message.wParam), PressedShiftKeys());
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
            return;
        }
        if (!PreTranslate(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
    }
}

int MainWindow::RunMessageLoop() {
    MSG message;
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (!PreTranslate(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
    }
    return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 1;
}

void MainWindow::Dropped(size_t rowIndex, HDROP drop) {
    std::vector<std::string> files;
    const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = ::DragQueryFileA(drop, i, nullptr, 0);
        std::string file(length + 1, '\0');
        ::DragQueryFileA(drop, i, file.data(), length + 1);
        file.resize(length);
        files.push_back(std::move(file));
    }
    ::DragFinish(drop);
    shell_.Drop(Rows()[rowIndex], files);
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
    busy_ = busy;
    ::SetCursor(::LoadCursorA(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void MainWindow::CloseWindow() {
    ::PostMessageA(window_, WM_CLOSE, 0, 0);
}

}  // namespace morvek
