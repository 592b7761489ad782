// The Qt desktop asks the user's AviSynth under Wine until Wine shows that it runs no 32-bit
// program: that is said once, and Wine is not started for it again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "avisynth/script_opener.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "ui/qt/qt_desktop.h"

namespace morvek::test {
namespace {

TEST(QtDesktopAvisynth, AWineThatRunsNo32BitProgramIsToldOnceAndNotAskedAgain) {
    TempDir tmp;
    // A Wine without its 32-bit part: it "runs" the child, does nothing and ends with success.
    const std::string wine =
        tmp.Write("bin/wine", "#!/bin/sh\necho started >> '" + tmp / "starts" + "'\nexit 0\n");
    ::chmod(wine.c_str(), 0755);
    const ScopedEnv path("PATH", tmp / "bin" + ":/usr/bin:/bin");
    const ScopedEnv prefix("WINEPREFIX", tmp / "prefix");
    tmp.Write("prefix/drive_c/windows/syswow64/AviSynth.dll", "MZ");
    tmp.MakeDir("prefix/dosdevices");
    ASSERT_EQ(::symlink("/", (tmp / "prefix/dosdevices/z:").c_str()), 0);
    const std::string child = tmp.Write("prog/morvek-avisynth.exe", "MZ");
    QtDesktop desktop;
    desktop.SetScriptOpener(child, 5);

    ASSERT_TRUE(desktop.HasAvisynth());
    EXPECT_EQ(desktop.OpenScript(tmp.Write("film.avs", "")).Result,
              ScriptOpening::Outcome::NoWine32);
    EXPECT_FALSE(desktop.HasAvisynth());
    EXPECT_EQ(ReadAll(tmp / "starts"), "started\n");
}

}  // namespace
}  // namespace morvek::test
