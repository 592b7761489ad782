#pragma once

#include "model/desktop.h"
#include "model/window_model.h"

namespace morvek {

// Runs once when the main window is created: demands Morvek.ini in the settings folder (the
// program folder, or the user's own when the program folder may not be written; the first start
// there copies the file shipped beside the program), loads the tool folders, audio profiles, fade
// lengths and denoise choice into the model, and enables the batch actions whose outside programs
// are present in the settings folder. Without the file it warns and asks the application to end.
// A file that is there but cannot be read, or a user's folder that cannot be made or written, is
// named in one message, and start-up goes on with what can be read; close then writes nothing.
void Init(WindowModel& model, Desktop& desktop);

// Runs when the user closes the window: writes back, into the settings folder's Morvek.ini, the
// remembered source folder, the fade lengths and the denoise choice. Every other byte of the file
// stays as it was, and its encoding too. A file that could not be read or kept at start-up is not
// written.
void SaveIni(const WindowModel& model, Desktop& desktop);

}  // namespace morvek
