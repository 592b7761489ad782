#pragma once

#include "model/desktop.h"
#include "model/window_model.h"

namespace morvek {

// Runs once when the main window is created: demands Morvek.ini in the program folder, loads the
// tool folders, audio profiles, fade lengths and denoise choice into the model, and enables the
// batch actions whose outside programs are present. Without the file it warns and asks the
// application to end. A file that is there but cannot be read is named in a message, and start-up
// goes on with the defaults.
void Init(WindowModel& model, Desktop& desktop);

// Runs when the user closes the window: writes back the remembered source folder, the fade
// lengths and the denoise choice. Every other byte of the file stays as it was, and its encoding
// too. A file that could not be read at start-up is not written.
void SaveIni(const WindowModel& model, Desktop& desktop);

}  // namespace morvek
