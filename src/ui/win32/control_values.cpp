/*
 * Moves a control's value between a standard Windows control and a ControlValue, with the
 * ControlKind choosing which fields count. ReadControl fills just the fields that its kind has.
 * WriteControl touches the parts its caller names, so an update of one part leaves what the user
 * sees in the others. Both go through window messages and keep no state here.
 */
#include "ui/win32/control_values.h"

#include "base/text_list.h"

namespace morvek {

namespace {

// A multi-line edit separates its lines with CR LF.
std::string JoinLines(const std::vector<std::string>& lines) {
    // The separator goes in front of each line but the first, so {"a", "b"} gives "a\r\nb" and an
    // empty list gives an empty text.
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += "\r\n";
        }
        text += lines[i];
    }
    return text;
}

std::string ComboItem(HWND box, int index) {
    const LRESULT length = ::SendMessageA(box, CB_GETLBTEXTLEN, index, 0);
    // CB_ERR is -1, so a bad index and an empty item both come back as an empty string.
    if (length <= 0) {
        return {};
    }
    // The length leaves out the closing null that the control writes too: "abc" needs 4 bytes here
    // and is cut back to 3 below.
    std::string item(static_cast<size_t>(length) + 1, '\0');
    const LRESULT copied =
        ::SendMessageA(box, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(item.data()));
    item.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return item;
}

}  // namespace

std::string WindowText(HWND control) {
    const int length = ::GetWindowTextLengthA(control);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int copied = ::GetWindowTextA(control, text.data(), length + 1);
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

ControlValue ReadControl(HWND control, ControlKind kind) {
    ControlValue value;
    switch (kind) {
        case ControlKind::List:
            value.Lines = SplitLines(WindowText(control));
            break;
        case ControlKind::CheckBox:
            value.Checked = ::SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
            break;
        case ControlKind::ComboBox: {
            value.Text = WindowText(control);
            const int count = static_cast<int>(::SendMessageA(control, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                value.Items.push_back(ComboItem(control, i));
            }
            // CB_GETCURSEL gives -1 when no item is selected, as when the user typed a text of
            // their own.
            value.ItemIndex = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
            break;
        }
        default:
            value.Text = WindowText(control);
            break;
    }
    return value;
}

void WriteControl(HWND control, ControlKind kind, const ControlValue& value, unsigned parts) {
    if (kind == ControlKind::List) {
        if (parts & kLinesPart) {
            ::SetWindowTextA(control, JoinLines(value.Lines).c_str());
        }
        return;
    }
    if (kind == ControlKind::CheckBox) {
        if (parts & kCheckedPart) {
            ::SendMessageA(control, BM_SETCHECK, value.Checked ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        return;
    }
    if (kind == ControlKind::ComboBox) {
        if (parts & kItemsPart) {
            ::SendMessageA(control, CB_RESETCONTENT, 0, 0);
            for (const std::string& item : value.Items) {
                ::SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
            }
        }
        // Resetting the content also loses the selection, so new items need it set again even when
        // the index is not among the parts. An index of -1 selects nothing.
        if (parts & (kItemsPart | kItemIndexPart)) {
            ::SendMessageA(control, CB_SETCURSEL, value.ItemIndex, 0);
        }
    }
    // Setting an edit's text puts its caret back to the start, so a text that is already there is
    // left alone. A combo box comes here after its items and selection, which can change its text.
    if ((parts & kTextPart) && WindowText(control) != value.Text) {
        ::SetWindowTextA(control, value.Text.c_str());
    }
}

}  // namespace morvek
