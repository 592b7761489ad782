#pragma once

#include <string>

namespace morvek {

// The system's text for a Windows error code, in the user's language, without the line break
// the system puts at its end.
std::string WindowsErrorText(unsigned long code);

// The text for the calling thread's last error (GetLastError).
std::string LastWindowsErrorText();

}  // namespace morvek
