#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvek {

// Replaces every occurrence of `from`, left to right, without overlap, case-sensitive; the search
// goes on after each inserted replacement. An empty `from` leaves the text as it is.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// StrToInt: leading spaces (not tabs), an optional sign, then decimal digits, or hexadecimal
// digits after "$", "x", "X", "0x" or "0X"; nothing may follow. Decimal values must lie in the
// signed 32-bit range; hexadecimal ones may use all 32 bits ("$FFFFFFFF" is -1).
// Throws ConversionError for anything else.
int32_t StrToInt(std::string_view text);

// The same rules, giving `fallback` instead of throwing.
int32_t StrToIntDef(std::string_view text, int32_t fallback);

// Plain decimal, a minus sign for negative values.
std::string IntToStr(int64_t value);

// A time in whole seconds as the window shows one: "0:41", "1:00", "1:02:03".
std::string DurationText(int64_t seconds);

// Upper case by the user's locale (the composer, the audio batch): multibyte text is converted
// character by character; bytes that do not decode are kept as they are.
std::string AnsiUpperCase(std::string_view text);

// The capital of a letter a to z; any other byte as it is. ASCII case is the case that names in
// profiles, file-name patterns and script keywords ignore, whatever the user's locale.
constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Upper case of the letters a to z only (source selection).
std::string AsciiUpperCase(std::string_view text);

// Whether the texts are the same, a to z taken as A to Z; every other byte must be equal.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// A letter a to z in either case, a digit or "_": what names in scripts are made of.
constexpr bool IsAsciiWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// "1:02:03", "0:04:05": a count of seconds as hours, minutes and seconds; negative counts as 0.
std::string ClockTime(int64_t seconds);

// The pieces of `text` between its `separator`s, empty ones included: "a||b" gives
// {"a", "", "b"}, and "" gives {""}. The pieces are views into `text`.
std::vector<std::string_view> Split(std::string_view text, char separator);

}  // namespace morvek
