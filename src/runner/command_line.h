#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvek {

// Command lines are read by the outside programs with the rules of the Microsoft C runtime; these
// two functions write and read them by the same rules, so that split(quote(x)) == x for every text
// without NUL.

// Wraps one argument in quotes. Inside, a run of n backslashes before a quote becomes 2n+1
// backslashes and the quote, and a run at the very end becomes 2n backslashes. For a text
// without quotes and not ending in a backslash this is exactly "\"" + text + "\"".
std::string QuoteArgument(std::string_view argument);

// Quotes a program path. The program name knows no escapes and loses every quote in it, so a path
// holding a quote cannot be written: throws UnsafeNameError.
std::string QuoteProgram(std::string_view program);

// Splits a whole command line into the program name and its arguments. The program name is read
// by its own rule: quotes may stand anywhere in it and are removed, a blank or tab ends it only
// outside quotes, and backslashes are plain characters.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// Joins arguments (program first) into a command line: the program is always quoted; an argument
// is quoted only when it is empty or holds a blank, a tab or a quote, so that plain words stay as
// they are.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

}  // namespace morvek
