#pragma once

#include <string>
#include <vector>

#include "model/desktop.h"
#include "model/window_model.h"

namespace morvek {

// "Browse" of the split group: adds the files chosen in OpenDialog1 to the split list.
void Button5Click(WindowModel& model, Desktop& desktop);
// Adds files to the end of the split list (Browse, and files dropped on the list).
void AddSplitFiles(WindowModel& model, const std::vector<std::string>& files);
// "Clear" of the split group.
void Button9Click(WindowModel& model);
// "Process file(s)" of the split group: runs the splitter for every listed file.
void Button10Click(WindowModel& model, Desktop& desktop);

}  // namespace morvek
