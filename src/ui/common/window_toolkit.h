#pragma once

#include <string>
#include <vector>

#include "ui/common/control_table.h"

namespace morvek {

// A control's value as the window shows it. Which members a control uses follows its kind:
//   edit       Text
//   list       Lines (one file name per line)
//   check box  Checked
//   drop-down  Text (what the edit part shows), Items, ItemIndex (the item the toolkit has
//              selected, -1 for none, whatever the text shows)
//   button     none (only its enabled flag, set apart)
// Texts are bytes in the model's encoding; the toolkit converts at its own boundary.
struct ControlValue {
    std::string Text;
    std::vector<std::string> Lines;
    bool Checked = false;
    std::vector<std::string> Items;
    int ItemIndex = -1;

    friend bool operator==(const ControlValue&, const ControlValue&) = default;
};

// The parts of a ControlValue that WriteValue shows.
enum ValuePart : unsigned {
    kTextPart = 1u << 0,
    kLinesPart = 1u << 1,
    kCheckedPart = 1u << 2,
    kItemsPart = 1u << 3,
    kItemIndexPart = 1u << 4,
};

// What the window shell (window_shell.h) asks of a toolkit's window. The toolkit builds one
// control per row of ControlTable() and names controls by their rows; it calls the shell for
// clicks, key presses, drops and close requests, and the shell calls back through this.
class WindowToolkit {
  public:
    virtual ~WindowToolkit() = default;

    // The value the user sees in `control` now; only rows with a model entry are asked.
    virtual ControlValue ReadValue(const ControlSpec& control) = 0;

    // Shows the `parts` of `value` in `control` and leaves everything else of it alone, so that
    // a control the user is typing in keeps its text, cursor and selection. A drop-down list
    // takes its Items first, then selects ItemIndex (-1: none), then shows Text; the shell always
    // names the text part together with the items or the index.
    virtual void WriteValue(const ControlSpec& control, const ControlValue& value,
                            unsigned parts) = 0;

    // The control's own enabled flag.
    virtual void SetEnabled(const ControlSpec& control, bool enabled) = 0;

    // A question with Yes and No buttons, owned by the window; true for Yes. No is the default,
    // and closing the question answers No.
    virtual bool AskYesNo(const std::string& caption, const std::string& question) = 0;

    virtual void SetCaption(const std::string& caption) = 0;

    // Busy while an outside program runs: the window keeps painting, shows a busy cursor, and
    // discards mouse clicks, key presses and drops made on it (never delivers them later).
    // Turning busy off first discards such input that is still waiting to be delivered.
    // Other windows of the program (a question, a message box) take input as usual.
    virtual void SetBusy(bool busy) = 0;

    // While a batch runs that the user may stop: the window offers its stop control, which calls
    // the shell's AskToStop even though the window is busy (as Esc reaches the shell's KeyDown).
    virtual void SetStoppable(bool stoppable) = 0;

    // Asks the window to close as if the user had closed it; the toolkit calls the shell's
    // CloseRequested as for any close.
    virtual void CloseWindow() = 0;
};

}  // namespace morvek
