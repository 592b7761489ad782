#pragma once

#include <string>
#include <string_view>

namespace morvek {

// How a profile file's bytes hold its text, told by the mark at its start as the Windows profile
// functions tell it: none (the system's 8-bit text), UTF-8, UTF-16 in either byte order.
enum class ProfileEncoding { System, Utf8, Utf16Le, Utf16Be };

// A profile file's bytes taken apart: the text that is parsed (the system's 8-bit bytes as they
// are, or Unicode held as UTF-8 with the mark left out) and, for UTF-16, a last odd byte that is
// no character and is kept only to be written back.
struct DecodedProfile {
    ProfileEncoding encoding = ProfileEncoding::System;
    std::string text;
    std::string oddByte;
};

DecodedProfile DecodeProfile(std::string_view bytes);

// The bytes of `text` in `encoding`, mark first. Throws Error when UTF-16 is asked for and the
// text holds a byte sequence that is no UTF-8.
std::string EncodeProfile(const DecodedProfile& profile);

// Whether the text is held as Unicode, so that names and values are converted at the way in and
// out.
inline bool IsUnicode(ProfileEncoding encoding) {
    return encoding != ProfileEncoding::System;
}

}  // namespace morvek
