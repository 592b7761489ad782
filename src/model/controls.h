#pragma once

#include <string>
#include <vector>

#include "base/text_list.h"

namespace morvek {

// The values behind the window's controls. A flag keeps its checked state while disabled, and the
// actions read it whatever the enabled state is.

struct Control {
    bool Enabled = true;
};

struct Edit : Control {
    std::string Text;
};

struct Memo : Control {
    TextList Lines;
};

struct CheckBox : Control {
    bool Checked = false;
};

struct Button : Control {};

// An editable drop-down list: besides picking an item the user may type any text, which leaves
// no item selected (ItemIndex -1).
struct ComboBox : Control {
    std::string Text;
    std::vector<std::string> Items;
    int ItemIndex = -1;

    // Selects an item and shows its text; an index outside the items selects nothing and leaves
    // the text as it is.
    void SetItemIndex(int index);
};

struct OpenDialog {
    std::string Filter;  // "Description|*.A;*.B"
    std::string Title;   // empty: the dialog's standard title
    std::string InitialDir;
    bool MultiSelect = false;
    bool Resizable = false;
};

}  // namespace morvek
