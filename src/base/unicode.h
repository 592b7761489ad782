#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvek {

// UTF-16 code units as UTF-8. A surrogate without its partner becomes the three bytes UTF-8 would
// give its value alone, so that Utf8ToUtf16 gives back every unit as it was.
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-8, with the lone surrogates above, as UTF-16 code units; nothing when `text` holds a byte
// sequence that encodes no character (a stray or missing continuation byte, an overlong form, a
// value beyond U+10FFFF).
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);

// Whether `text` is UTF-8 by the letter: every character well formed, and no surrogate.
bool IsUtf8(std::string_view text);

// The same UTF-8 with every lone surrogate replaced by U+FFFD, as the system's text may not hold
// them.
std::string WithoutLoneSurrogates(std::string_view text);

}  // namespace morvek
