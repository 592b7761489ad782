// The system's 8-bit text is the ANSI code page of the user's settings; Unicode goes through the
// system's conversions, with its replacement for what the code page cannot hold.
#include <windows.h>

#include "base/code_page.h"
#include "base/unicode.h"
#include "base/wide_text.h"

namespace morvek {

namespace {

std::wstring Wide(std::string_view text, UINT codePage) {
    const int length = static_cast<int>(text.size());
    const int wideLength = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), wideLength);
    return wide;
}

std::string Narrow(std::wstring_view wide, UINT codePage) {
    const int wideLength = static_cast<int>(wide.size());
    const int length =
        ::WideCharToMultiByte(codePage, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(codePage, 0, wide.data(), wideLength, text.data(), length, nullptr,
                          nullptr);
    return text;
}

}  // namespace

std::string SystemTextFromUtf8(std::string_view utf8) {
    // A lone surrogate is one character the code page cannot hold, and becomes one replacement.
    return Narrow(Wide(WithoutLoneSurrogates(utf8), CP_UTF8), CP_ACP);
}

std::string Utf8FromSystemText(std::string_view text) {
    return Narrow(Wide(text, CP_ACP), CP_UTF8);
}

std::wstring WideFromSystemText(std::string_view text) {
    return Wide(text, CP_ACP);
}

std::string SystemTextFromWide(std::wstring_view wide) {
    return Narrow(wide, CP_ACP);
}

bool SystemTextHolds(std::wstring_view wide) {
    // The way back finds what went in only where nothing was replaced or fitted; this holds for
    // every code page, UTF-8 among them, where the system's flags for it do not apply.
    return Wide(Narrow(wide, CP_ACP), CP_ACP) == wide;
}

}  // namespace morvek
