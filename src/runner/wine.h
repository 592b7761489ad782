#pragma once

#include <optional>
#include <string>

namespace morvek {

// Windows programs on a POSIX system run through Wine. These two answer whether a file is one and
// where the loader that starts it lives.

// Whether `path` is a regular file that begins like a Windows executable ("MZ").
bool IsWindowsProgram(const std::string& path);

// Whether `path` is a 32-bit Windows program: an "MZ" file whose PE header has the optional header
// of PE32 (not PE32+).
bool Is32BitWindowsProgram(const std::string& path);

// The Wine loader: the first of "wine", then "wine64", found as an executable file in the folders
// of `searchPath` (PATH's form, folders separated by ':'; empty entries are skipped, so the
// working folder is never searched). Nothing when neither is there.
std::optional<std::string> FindWineLoader(const std::string& searchPath);

// The same with the PATH of this process (the system's default path when PATH is not set).
std::optional<std::string> FindWineLoader();

// The path by which a Windows program under Wine opens the file at the absolute `path`: on
// `drive` ("Z:"), the drive that shows the root folder, with backslashes. Nothing for a name that
// Windows cannot hold (one with \ : * ? " < > |), which no Windows program can open.
std::optional<std::string> PathUnderWine(const std::string& path, const std::string& drive);

}  // namespace morvek
