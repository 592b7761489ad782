// Windows programs handed to the Wine loader. A stand-in takes the loader's place here, so what the
// runner gives the loader is read back exactly; the real Wine runs in tests/wine.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "awkward_texts.h"
#include "runner/command_line.h"
#include "runner/execute.h"
#include "runner/wine.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "tool_calls.h"

namespace morvek {
namespace {

using test::AwkwardArguments;
using test::InstallTool;
using test::ScopedEnv;
using test::TempDir;
using test::ToolLog;
using Args = std::vector<std::string>;

// The length 8 is needed because the literal holds zero bytes: built from the bare pointer, the
// string would end after its third byte.
const std::string kWindowsProgram = std::string("MZ\x90\0\x03\0\0\0", 8) + "This program...";

// Writes a file that starts like a Windows program and sets its mode: 0644 has no execute
// permission, 0755 has it. The contents are no runnable code, so these files serve just to be
// recognised and passed on.
std::string WindowsProgram(const TempDir& tmp, const std::string& name, mode_t mode) {
    const std::string path = tmp.Write(name, kWindowsProgram);
    ::chmod(path.c_str(), mode);
    return path;
}

TEST(WineLoader, IsTheFirstWineThenWine64OnThePathAndNeverTheWorkingFolder) {
    TempDir tmp;
    const std::string first = tmp.MakeDir("first");
    const std::string second = tmp.MakeDir("second");
    const std::string plain = tmp.MakeDir("plain");
    InstallTool("record_args", first + "/wine64");
    InstallTool("record_args", second + "/wine");
    tmp.MakeDir("plain/wine");  // a folder is no loader
    tmp.Write("plain/wine64", "not executable");
    // This one lies in the folder made current below, so a search that took an empty entry for the
    // working folder would find it.
    InstallTool("record_args", tmp / "wine");

    struct Case {
        std::string Path;
        std::optional<std::string> Loader;
    };
    const std::vector<Case> cases = {
        {first + ":" + second, second + "/wine"},  // the name decides before the folder order
        {first, first + "/wine64"},
        {plain + ":" + first + "/", first + "/wine64"},
        {plain, std::nullopt},
        {"::" + plain + ":", std::nullopt},  // empty entries would mean the working folder
        {"", std::nullopt},
    };
    const auto before = std::filesystem::current_path();
    // The working folder belongs to the whole process. It is put back after the loop, before tmp
    // goes away, and the loop uses EXPECT so that a failed case does not skip that step.
    std::filesystem::current_path(tmp.Path());
    for (const auto& [path, loader] : cases) {
        EXPECT_EQ(FindWineLoader(path), loader) << path;
    }
    std::filesystem::current_path(before);
}

TEST(WineLoader, RecognisesAWindowsProgramByItsFirstTwoBytes) {
    TempDir tmp;
    // Mode 0644 shows that the answer does not depend on execute permission.
    EXPECT_TRUE(IsWindowsProgram(WindowsProgram(tmp, "a.exe", 0644)));
    EXPECT_FALSE(IsWindowsProgram(tmp.Write("short.exe", "M")));
    EXPECT_FALSE(IsWindowsProgram(tmp.Write("elf.exe",
                                            "\x7f"
                                            "ELF")));
    EXPECT_FALSE(IsWindowsProgram(tmp.Write("mz.txt", "mz lower case")));
    EXPECT_FALSE(IsWindowsProgram(tmp.MakeDir("MZ.exe")));
    EXPECT_FALSE(IsWindowsProgram(tmp / "missing.exe"));
}

TEST(ExecuteAndWait, StartsAWindowsProgramThroughTheLoaderWithTheSameArgumentsAndFolder) {
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    const std::string bin = tmp.MakeDir("bin");
    InstallTool("record_args", bin + "/wine");
    // The PATH holds nothing but bin, so a Wine installed on the machine cannot be picked up
    // instead of the recorder.
    const ScopedEnv path("PATH", bin);
    const std::string work = tmp.MakeDir("work folder");
    const Args arguments = AwkwardArguments();

    struct Case {
        std::string Name, Program, Expected;  // Expected: the program as the loader gets it
    };
    // An empty Expected means that the loader gets the program path just as it was given.
    const std::vector<Case> cases = {
        {"copied without execute permission", WindowsProgram(tmp, "tools/a b.exe", 0644), ""},
        {"executable, unknown to the system", WindowsProgram(tmp, "tools/c.exe", 0755), ""},
        {"relative to the working folder", "sub/d.exe", "sub/d.exe"},
    };
    // The third case names this file relative to work, not to the folder the test itself runs in.
    WindowsProgram(tmp, "work folder/sub/d.exe", 0644);
    for (const auto& [name, program, expected] : cases) {
        SCOPED_TRACE(name);
        // Removes the previous case's log, so that exactly one call is counted for this one.
        std::filesystem::remove(log.Path());
        Args line = {program};
        line.insert(line.end(), arguments.begin(), arguments.end());

        ASSERT_TRUE(ExecuteAndWait(JoinCommandLine(line), work, true, true));

        const auto calls = log.Calls();
        ASSERT_EQ(calls.size(), 1u);
        // Argument 0 is the loader's full path, then comes the program, then the untouched
        // arguments.
        Args expectedArgs = {bin + "/wine", expected.empty() ? program : expected};
        expectedArgs.insert(expectedArgs.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(calls[0].Args, expectedArgs);
        EXPECT_EQ(calls[0].CurrentDir, std::filesystem::canonical(work).string());
    }
}

TEST(ExecuteAndWait, SaysAWindowsProgramNeedsWineWhenThereIsNoLoader) {
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    const std::string bin = tmp.MakeDir("bin");
    const std::string windows = WindowsProgram(tmp, "tool.exe", 0755);
    const std::string copied = WindowsProgram(tmp, "copied.exe", 0644);
    const std::string garbage = tmp.Write("garbage.exe", "\x01\x02 not code");
    ::chmod(garbage.c_str(), 0755);

    {
        // The folder exists but is still empty, so the search finds no loader. The block ends this
        // setting before the second half sets PATH again.
        const ScopedEnv path("PATH", bin);
        // The reason must be the same with and without execute permission; a missing permission
        // must not be reported in place of the missing loader.
        for (const std::string& program : {windows, copied}) {
            int callbacks = 0;
            const StartResult result = ExecuteAndWait(JoinCommandLine({program, "a"}), tmp.Path(),
                                                      false, true, [&] { ++callbacks; });
            EXPECT_FALSE(result) << program;
            EXPECT_EQ(result.Reason, "a Windows program; install Wine to run it") << program;
            EXPECT_EQ(callbacks, 0);
        }
    }
    // With a loader at hand, only Windows programs are given to it.
    InstallTool("record_args", bin + "/wine");
    const ScopedEnv path("PATH", bin);
    const StartResult result = ExecuteAndWait(JoinCommandLine({garbage}), tmp.Path(), false, true);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.Reason, "not a program this system can run");
    // Covers both halves: the loader installed for the second was not started for the garbage file
    // either.
    EXPECT_TRUE(log.Calls().empty());
}

}  // namespace
}  // namespace morvek
