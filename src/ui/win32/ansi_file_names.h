#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace morvek {

// The files the user picks in the system's dialogs or drops on the window arrive as the system's
// UTF-16 names; the program, the tools and AviSynth take names in the system's 8-bit text.

// `path` in the system's 8-bit text: as it is where the code page holds it; else with each folder
// or file name that the code page cannot hold replaced by its short (8.3) name, an ASCII name of
// the same file or folder. Nothing where the system gives no short name that the code page holds
// (a drive that keeps no short names, a file that is gone).
std::optional<std::string> AnsiFileName(const std::wstring& path);

// The AnsiFileName of each of `paths` that has one, in order. The others are named as they are,
// with the reason, in one message box owned by `owner`.
std::vector<std::string> TakeFileNames(HWND owner, const std::vector<std::wstring>& paths);

}  // namespace morvek
