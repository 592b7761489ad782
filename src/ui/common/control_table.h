#pragma once

#include <string>
#include <variant>
#include <vector>

#include "model/desktop.h"
#include "model/window_model.h"

namespace morvek {

enum class ControlKind { Group, Panel, List, Button, CheckBox, Edit, Label, ComboBox };

// Background of an edit; the default is the style's own.
enum class Face { Default, Silver, ScrollBarGrey };

// Where a control's value lives in the window model; nothing for controls that hold no value.
using ModelEntry =
    std::variant<std::monostate, Edit WindowModel::*, Memo WindowModel::*, CheckBox WindowModel::*,
                 ComboBox WindowModel::*, Button WindowModel::*>;

using ClickAction = void (*)(WindowModel&, Desktop&);
using DropAction = void (*)(WindowModel&, Desktop&, const std::vector<std::string>&);

// One control of the main window. Positions and sizes are in design pixels, relative to the
// parent; a size of 0 lets the control size itself to its caption. Rows stand in tab order within
// each parent, and every parent comes before its children.
struct ControlSpec {
    const char* Name;
    ControlKind Kind;
    const char* Parent;  // "" for the window itself
    int X, Y, Width, Height;
    const char* Caption = "";  // caption, or the initial text of an edit or drop-down list
    bool Enabled = true;
    bool ReadOnly = false;
    Face Background = Face::Default;
    int FontPoints = 0;  // 0: the window's font
    std::vector<const char*> Items = {};
    ModelEntry Entry = {};
    ClickAction OnClick = nullptr;
    DropAction OnDrop = nullptr;
    // A list that takes dropped files takes what this Browse dialog would list.
    OpenDialog WindowModel::*DropFilter = nullptr;
};

// A thin sunken separator line.
struct LineSpec {
    const char* Name;
    const char* Parent;  // "" for the window itself
    bool Vertical;
    int X, Y, Length;
};

const std::vector<ControlSpec>& ControlTable();
const std::vector<LineSpec>& LineTable();

}  // namespace morvek
