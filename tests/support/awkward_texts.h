#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/path.h"

namespace morvek::test {

// A text that a shell, the Windows command interpreter, the quoting of a command line or the
// string literal of a script would misread if it were handed on carelessly.
struct AwkwardText {
    const char* label;
    std::string text;
};

// Every awkward text the tests hand to programs as arguments and use in file and folder names, in
// the encoding the core works in (letters beyond ASCII in the ANSI code page on Windows). Each one
// passes through a command line as one argument; which of them can name a file is for the test to
// ask (IsFileName).
const std::vector<AwkwardText>& AwkwardTexts();

// The same texts, as a list of arguments.
std::vector<std::string> AwkwardArguments();

// Whether `text` can be the name of one file or folder on a system of that style. On Windows it
// cannot hold \ / : * ? " < > | or control characters, nor end in a blank or a dot (Windows drops
// those).
bool IsFileName(std::string_view text, PathStyle style = kNativePathStyle);

}  // namespace morvek::test
