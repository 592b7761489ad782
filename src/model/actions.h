#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/desktop.h"
#include "model/window_model.h"

namespace morvek {

// Empties the source list.
void Clear(WindowModel& model);

// Runs whenever "Add to source script" is clicked: the script path is editable only while the
// check box is off.
void AddToSource(WindowModel& model);

// One line of a file list is one entry, so a name holding a line break would turn into other
// files' names: such a selection is refused whole (UnsafeNameError).
void CheckFileNames(const std::vector<std::string>& files);

// Adds file names to the end of a list, after CheckFileNames.
void AddFileNames(TextList& list, const std::vector<std::string>& files);

// Key modifiers held while a key is pressed.
enum ShiftState : unsigned { kShift = 1u << 0, kAlt = 1u << 1, kCtrl = 1u << 2 };

// Previews every key the window gets: Ctrl+R (virtual-key code 82, neither Shift nor Alt) names
// the script after the job file. The key is not consumed.
void RenameAVS(WindowModel& model, uint16_t key, unsigned shift);

}  // namespace morvek
