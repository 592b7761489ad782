#pragma once

#include "model/desktop.h"
#include "model/window_model.h"

namespace morvek {

// "Browse" of the job file group: reads the kept ranges and the clipping of a job file.
void VCFBrowse(WindowModel& model, Desktop& desktop);

}  // namespace morvek
