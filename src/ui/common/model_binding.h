#pragma once

#include "model/window_model.h"
#include "ui/common/control_table.h"
#include "ui/common/window_toolkit.h"

namespace morvek {

// Between a control's model entry and the value its widget shows.

// The entry's value as a control shows it.
ControlValue ValueOf(const WindowModel& model, const ModelEntry& entry);
bool EnabledOf(const WindowModel& model, const ModelEntry& entry);

// Takes what the user may have changed in the control into the entry. A drop-down item counts
// as selected only while the text shows it: typed text selects nothing. A list whose lines are
// unchanged is left as it is, so that it keeps whether its text ends with a line break.
void TakeValue(WindowModel& model, const ModelEntry& entry, const ControlValue& shown);

// The parts in which `now` differs from `before` for the entry's kind of control. A drop-down's
// text goes with its items and its index, since selecting an item shows its text.
unsigned ChangedParts(const ModelEntry& entry, const ControlValue& before, const ControlValue& now);

// Every part that the entry's kind of control shows.
unsigned AllParts(const ModelEntry& entry);

}  // namespace morvek
