#pragma once

#include <string>

namespace morvek::test {

// Files whose names the code page may not hold, made and compared through the system's W
// functions.

// Copies the file `source` to `destination`, making the folders it needs.
void CopyToWide(const std::string& source, const std::wstring& destination);

// Whether the 8-bit name `name` opens the file that `wideName` names: one volume, one file index.
bool OpensSameFile(const std::string& name, const std::wstring& wideName);

}  // namespace morvek::test
