#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/desktop.h"

namespace morvek {

// How an outside program is given the name of a file in its arguments. The tools (and the user's
// AviSynth, which reads scripts) are Windows programs that read their arguments in a Windows code
// page: under Wine the code page of Wine's locale, which may not hold every character of a name
// (runner/short_name.h). A name a program cannot read as it is goes to it by its short name, which
// the system opens as the same file and which holds only ASCII letters, digits and a few signs.

enum class FileUse {
    Reads,  // the program opens the file, which exists
    Writes  // the program makes the file (or files named from it): it need not exist yet
};

// The name by which `program` is given `path`: `path` itself when the program reads it as it is
// and it holds none of `forbidden`, else its short name. A file the program writes has none
// before it is made: its folder goes by its short name, its own name as it is, which must then be
// readable itself. Nothing where there is no such name.
std::optional<std::string> NameForTool(const std::string& program, const std::string& path,
                                       FileUse use, Desktop& desktop,
                                       std::string_view forbidden = {});

// The name a script this program writes gives the user's AviSynth for the file `path`: as
// NameForTool gives it the program in which AviSynth reads scripts (Desktop::AvisynthReader), or
// `path` itself where there is no other, so that AviSynth's own error names the file.
std::string NameForAvisynth(const std::string& path, Desktop& desktop);

// Why NameForTool gave `program` no name for `path` when the code page was the obstacle, in words
// for the user: "<path> cannot be given to BeSweet.exe: ...".
std::string NoNameForToolText(const std::string& program, const std::string& path);

}  // namespace morvek
