#pragma once

#include <memory>

#include "ui/qt/form.h"
#include "ui/qt/qt_desktop.h"

namespace morvek {

// Creates the main window on `desktop` and runs Init, with every dialog and message box of the
// desktop owned by the window from the start: the warning of a missing configuration file too.
std::unique_ptr<TForm1> CreateForm1(QtDesktop& desktop);

}  // namespace morvek
