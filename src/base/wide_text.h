#pragma once

#include <string>
#include <string_view>

namespace morvek {

// Windows only: the system's 8-bit text (the ANSI code page of the user's settings) and the
// UTF-16 text of the system's W functions, for the few places that must take a name the 8-bit
// text may not hold.

std::wstring WideFromSystemText(std::string_view text);

// A character the code page cannot hold becomes the system's replacement for it.
std::string SystemTextFromWide(std::wstring_view wide);

// Whether the code page holds every character of `wide` as it is: no replacement and no
// look-alike (the system's best fit writes "Ω" as "O", a name that is not the file's).
bool SystemTextHolds(std::wstring_view wide);

}  // namespace morvek
