#pragma once

#include <string>

namespace morvek::test {

// The stand-ins for the outside programs built as Windows programs, run through the runner under
// Wine. The test program checks once at its start that Wine runs one of them at all, and fails
// every test with a plain message when it does not.

// Copies the Windows stand-in `tool` to `destination` without execute permission, as a program
// copied from a Windows machine usually is.
void InstallWindowsTool(const std::string& tool, const std::string& destination);

// A path of this system as a Windows program sees it under Wine: on drive Z:, with one backslash
// for each run of slashes.
std::string OnDriveZ(const std::string& path);

}  // namespace morvek::test
