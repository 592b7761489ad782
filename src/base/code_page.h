#pragma once

#include <string>
#include <string_view>

namespace morvek {

// The system's 8-bit text, in which every name, value and path of the program is held, and
// Unicode text held as UTF-8, as Unicode files give it.

// Unicode text as the system's 8-bit text; a character it cannot hold becomes the system's
// replacement for it.
std::string SystemTextFromUtf8(std::string_view utf8);

// The system's 8-bit text as Unicode text held as UTF-8.
std::string Utf8FromSystemText(std::string_view text);

}  // namespace morvek
