#pragma once

#include <string>
#include <vector>

#include "model/desktop.h"
#include "model/window_model.h"

namespace morvek {

// "Browse" of the source group: shows SourceDialog and takes the chosen files.
void AVIBrowser(WindowModel& model, Desktop& desktop);

// What AVIBrowser does with the chosen files (also used for files dropped on the source list).
void TakeSources(WindowModel& model, Desktop& desktop, const std::vector<std::string>& files);

}  // namespace morvek
