// Start-up with a settings file another program holds open for itself, the way a settings file
// cannot be read on Windows.
#include <windows.h>

#include <gtest/gtest.h>

#include "config/init.h"
#include "fake_desktop.h"
#include "temp_dir.h"

namespace morvek {
namespace {

TEST(InitWindows, AFileHeldByAnotherProgramIsNamedAndStartUpGoesOnWithTheDefaults) {
    test::TempDir dir;
    const std::string settings = "[Common]\r\nVidPath=C:\\films\\\r\n[Fading]\r\nIOFade=70\r\n";
    const std::string ini = dir.Write("Morvek.ini", settings);
    const HANDLE holder =
        ::CreateFileA(ini.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    WindowModel model;
    test::FakeDesktop desktop(dir.Path());
    Init(model, desktop);
    ::CloseHandle(holder);

    ASSERT_EQ(desktop.Messages.size(), 1u);
    const std::string named = "Datei kann nicht geöffnet werden: " + ini + ": ";
    EXPECT_EQ(desktop.Messages[0].Text.substr(0, named.size()), named);
    EXPECT_FALSE(desktop.TerminateRequested);
    EXPECT_EQ(model.FadeLength.Text, "50");
    EXPECT_EQ(model.SourceDialog.InitialDir, dir.Path());
    // Once the file can be read again, closing the window still keeps the defaults out of it.
    model.FadeLength.Text = "99";
    SaveIni(model, desktop);
    EXPECT_EQ(test::ReadAll(ini), settings);
}

}  // namespace
}  // namespace morvek
