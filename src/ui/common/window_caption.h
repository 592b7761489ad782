#pragma once

#include <string>

#include "model/desktop.h"

namespace morvek {

// The caption of the main window while no outside program runs: the program's name and version.
const std::string& WindowCaption();

// The caption while an outside program runs for `progress`:
// "Morvek V4.1 - Audio 2/5: encoding talk.avi", and once the batch can tell how long the rest
// takes: "... encoding talk.avi - about 1:52:00 left".
std::string ProgressCaption(const Progress& progress);

}  // namespace morvek
