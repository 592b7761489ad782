/*
 * Translates the toolkit-neutral control table into Win32 terms: window classes and style bits,
 * pixels for a screen's DPI, and face colours. StyleOf and LineStyle only return values for
 * whoever creates the windows, while RegisterWindowClass changes the process's list of classes.
 */
#include "ui/win32/control_styles.h"

namespace morvek {

ControlStyle StyleOf(const ControlSpec& row) {
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    // Containers pass Tab and arrow keys on to their children (IsDialogMessage) and keep their
    // own painting off the children.
    constexpr DWORD container = child | WS_CLIPSIBLINGS;
    constexpr DWORD containerEx = WS_EX_CONTROLPARENT;
    // Used only by the List and Edit cases, the two built on the EDIT class that knows this bit.
    const DWORD readOnly = row.ReadOnly ? ES_READONLY : 0;
    switch (row.Kind) {
        case ControlKind::Group:
            return {"BUTTON", container | BS_GROUPBOX, containerEx};
        case ControlKind::Panel:
            // A lowered outer and a raised inner bevel make the etched frame.
            return {"STATIC", container | SS_ETCHEDFRAME, containerEx};
        case ControlKind::List:
            return {"EDIT",
                    child | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                        ES_AUTOHSCROLL | ES_NOHIDESEL | readOnly,
                    static_cast<DWORD>(WS_EX_CLIENTEDGE |
                                       (row.OnDrop != nullptr ? WS_EX_ACCEPTFILES : 0))};
        case ControlKind::Button:
            return {"BUTTON", child | WS_TABSTOP | BS_PUSHBUTTON, 0};
        case ControlKind::CheckBox:
            return {"BUTTON", child | WS_TABSTOP | BS_AUTOCHECKBOX, 0};
        case ControlKind::Edit:
            return {"EDIT", child | WS_TABSTOP | ES_AUTOHSCROLL | readOnly, WS_EX_CLIENTEDGE};
        case ControlKind::Label:
            // SS_NOPREFIX shows an ampersand in the text as it is, instead of underlining the next
            // letter.
            return {"STATIC", child | SS_LEFT | SS_NOPREFIX, 0};
        case ControlKind::ComboBox:
            return {"COMBOBOX", child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                    0};
    }
    // Reached only by a Kind value outside the cases above, which gets a plain static control.
    return {"STATIC", child, 0};
}

ControlStyle LineStyle(const LineSpec& line) {
    const DWORD shape = line.Vertical ? SS_ETCHEDVERT : SS_ETCHEDHORZ;
    return {"STATIC", WS_CHILD | WS_VISIBLE | shape, 0};
}

// MulDiv rounds to the nearest pixel and uses a 64-bit product: 15 design pixels at 120 DPI are
// 18.75 and become 19.
int Scaled(int designPixels, int dpi) {
    return ::MulDiv(designPixels, dpi, USER_DEFAULT_SCREEN_DPI);
}

COLORREF FaceColour(Face face) {
    switch (face) {
        case Face::Silver:
            return RGB(0xC0, 0xC0, 0xC0);
        case Face::ScrollBarGrey:
            return ::GetSysColor(COLOR_SCROLLBAR);
        case Face::Default:
            break;
    }
    // Default has no colour of its own, and CLR_INVALID tells the caller so. It must not be used
    // to make a brush.
    return CLR_INVALID;
}

void RegisterWindowClass(const char* className, WNDPROC procedure, HBRUSH background) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // A class already registered stays as it is, so repeated calls do no harm, but a different
    // procedure or background passed later has no effect. cbSize has to be set before this query
    // as well as for the registration.
    if (::GetClassInfoExA(::GetModuleHandleA(nullptr), className, &windowClass)) {
        return;
    }
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hIcon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1));
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    ::RegisterClassExA(&windowClass);
}

}  // namespace morvek
