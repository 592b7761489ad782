#pragma once

#include <string>
#include <string_view>

namespace morvek {

// POSIX only. A Windows program run through Wine reads the 8-bit text of its arguments (and
// AviSynth the text of a script) in the ANSI code page of the Windows locale Wine chose from the
// Unix one: Western European for English and the western European languages, Japanese for
// Japanese, and so on. A character that code page does not hold reaches the program as another
// (日 as `?`, Ω as `O`).

// The code page Wine takes for the Unix locale `locale` ("ja_JP.UTF-8", "de_DE", "C"), by the
// name iconv knows it by ("CP932"); empty for a language whose code page is not known here, of
// which only ASCII is taken as held.
std::string WineCodePageOf(std::string_view locale);

// The Unix locale Wine takes its code page from: LC_ALL, else LC_CTYPE, else LANG; "C" when none
// is set.
std::string WineLocale();

// Whether the code page `codePage` (WineCodePageOf's name; empty: ASCII only) holds every
// character of the UTF-8 text `text`, so that it reaches a Windows program unchanged. Bytes that
// are no UTF-8 are held by none.
bool CodePageHolds(const std::string& codePage, std::string_view text);

}  // namespace morvek
