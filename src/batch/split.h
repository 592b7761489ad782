#pragma once

#include "batch/batch_list.h"
#include "model/desktop.h"
#include "model/window_model.h"

namespace morvek {

// "Process file(s)" of the split group: runs the splitter for every listed file. Browse, Clear
// and the files dropped on the split list: batch/batch_list.h.
void ProcessSplit(WindowModel& model, Desktop& desktop);

}  // namespace morvek
