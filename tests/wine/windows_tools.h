#pragma once

#include <gtest/gtest.h>

#include <string>

namespace morvek::test {

// The stand-ins for the outside programs built as Windows programs, run through the runner under
// Wine: as 32-bit programs, as the real tools are, and as 64-bit ones. The test program checks once
// at its start that Wine runs the 64-bit ones at all, and fails every test with a plain message
// when it does not.
enum class Bits { k32 = 32, k64 = 64 };

// Copies the Windows stand-in `tool` of `bits` to `destination` without execute permission, as a
// program copied from a Windows machine usually is.
void InstallWindowsTool(const std::string& tool, const std::string& destination,
                        Bits bits = Bits::k64);

// A path of this system as a Windows program sees it under Wine: on drive Z:, with one backslash
// for each run of slashes.
std::string OnDriveZ(const std::string& path);

// A folder given with its final separator, as a Windows program started in it names its working
// folder: on drive Z:, without that separator.
std::string FolderOnDriveZ(const std::string& folder);

// Whether `argv0`, a program's own name as Wine handed it over, names the program at `path`: in
// the Windows form on drive Z: or in the Unix form. Which of the two a program gets is up to
// Wine's loader (it differs between Wine's 32-bit and 64-bit loaders and with the characters in
// the path), so only the arguments after it are compared exactly.
::testing::AssertionResult NamesProgram(const std::string& argv0, const std::string& path);

// Whether this machine runs 32-bit x86 programs at all: a Linux kernel built or booted with its
// 32-bit emulation off runs none, and no Wine can change that.
bool MachineRuns32BitPrograms();

// Tests run once with the 32-bit stand-ins and once with the 64-bit ones. The 32-bit row is
// skipped, with the reason, on a machine that cannot run 32-bit programs; where the machine can, a
// Wine that does not run them fails it.
class WindowsToolsTest : public ::testing::TestWithParam<Bits> {
  protected:
    void SetUp() override;
    void Install(const std::string& tool, const std::string& destination) const {
        InstallWindowsTool(tool, destination, GetParam());
    }
};

// "32bit" or "64bit", for the rows' names.
std::string BitsName(const ::testing::TestParamInfo<Bits>& info);

}  // namespace morvek::test
