#pragma once

#include <string>
#include <vector>

#include "model/desktop.h"
#include "model/window_model.h"

namespace morvek {

// "Browse" of the split group: adds the files chosen in SourceDialog to the split list.
void BrowseSplit(WindowModel& model, Desktop& desktop);
// Adds files to the end of the split list (Browse, and files dropped on the list).
void AddSplitFiles(WindowModel& model, const std::vector<std::string>& files);
// "Clear" of the split group.
void ClearSplit(WindowModel& model);
// "Process file(s)" of the split group: runs the splitter for every listed file.
void ProcessSplit(WindowModel& model, Desktop& desktop);

}  // namespace morvek
