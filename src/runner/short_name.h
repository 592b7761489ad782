#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvek {

// The short (8.3) name of the file or folder at `path`, as `program` opens it: the one name the
// system gives it that holds only the characters such names may hold (no comma, no blank). On
// Windows it is the one the volume keeps, if it keeps short names. On a POSIX system only a
// Windows program has one: Wine's, asked of Wine's winepath with the Wine loader that starts the
// program (paths stay in the Unix form, each long component replaced by its short form). Nothing
// where there is none, or where it cannot be learned. While a Wine program answers, `whileWaiting`
// is called every few dozen milliseconds.
std::optional<std::string> ShortPathName(const std::string& program, const std::string& path,
                                         const std::function<void()>& whileWaiting = {});

// Whether the outside programs, Windows programs that read their arguments in a Windows code page,
// read `text` as it is. On Windows they read the system's code page, in which this program holds
// every name. On a POSIX system they run through Wine and read the code page of Wine's locale
// (runner/wine_code_page.h), which may not hold every character of a name.
bool WindowsProgramsRead(std::string_view text);

// Whether ShortPathName can give `program` a short name at all: on a POSIX system only for a
// Windows program, with Wine installed.
bool GivesShortNames(const std::string& program);

}  // namespace morvek
