#pragma once

#include <windows.h>

#include <string>

#include "ui/common/window_toolkit.h"

namespace morvek {

// Reading and writing a control's value in the system's controls. Texts are the model's bytes,
// which the ANSI ("A") calls take unchanged.

std::string WindowText(HWND control);

ControlValue ReadControl(HWND control, ControlKind kind);

// Shows the `parts` of `value` (window_toolkit.h) and leaves the rest of the control alone.
void WriteControl(HWND control, ControlKind kind, const ControlValue& value, unsigned parts);

}  // namespace morvek
