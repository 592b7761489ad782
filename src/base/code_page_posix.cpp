// The system's 8-bit text is UTF-8 here: only what UTF-8 may not hold is replaced, and bytes that
// are no UTF-8 (names from elsewhere) stay as they are.
#include "base/code_page.h"

#include "base/unicode.h"

namespace morvek {

std::string SystemTextFromUtf8(std::string_view utf8) {
    return WithoutLoneSurrogates(utf8);
}

std::string Utf8FromSystemText(std::string_view text) {
    return std::string(text);
}

}  // namespace morvek
