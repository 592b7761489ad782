// Start-up with a settings file that may not be read, by POSIX permissions; the Windows case is
// in init_win32_test.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "config/init.h"
#include "fake_desktop.h"
#include "temp_dir.h"
#include "unprivileged.h"

namespace morvek {
namespace {

using test::FakeDesktop;
using test::TempDir;

class UnreadableSettings : public ::testing::Test {
  protected:
    TempDir dir;
    FakeDesktop desktop{dir.Path()};
};

TEST_F(UnreadableSettings, AFileThatCannotBeReadIsNamedAndStartUpGoesOnWithTheDefaults) {
    const test::UnprivilegedUser user;
    if (!user.Unavailable().empty()) {
        GTEST_SKIP() << user.Unavailable();
    }
    const std::string settings = "[Common]\r\nVidPath=/films/\r\n[Fading]\r\nIOFade=70\r\n";
    const std::string ini = dir.Write("Morvek.ini", settings);
    for (const char* tool : {"BeSweet.exe", "avisplit.exe", "VirtualDub.exe"}) {
        dir.Write(tool, "");
    }
    user.Own(dir.Path());
    // The file may be written but not read: only Morvek itself keeps it from being overwritten.
    ASSERT_EQ(::chmod(ini.c_str(), 0200), 0);

    const std::string outcome = user.Run([&] {
        WindowModel model;
        FakeDesktop desk(dir.Path());
        Init(model, desk);
        std::string seen;
        for (const auto& message : desk.Messages) {
            seen += "message " + message.Caption + ": " + message.Text + "\n";
        }
        seen += desk.TerminateRequested ? "terminate\n" : "";
        seen += "dialog " + model.SourceDialog.InitialDir + "\n";
        seen += "fades " + model.FadeLength.Text + " " + model.CrossFadeLength.Text + "\n";
        seen += "denoise " + model.Denoise.Text + "\n";
        seen += std::string("tools") + (model.CompressWithBeSweet.Checked ? " encoder" : "") +
                (model.ProcessSplitButton.Enabled ? " splitter" : "") +
                (model.ProcessAudioButton.Enabled ? " audio" : "") + "\n";
        // Even where the file can be read by the time the window closes, the defaults never
        // replace the settings in it.
        ::chmod(ini.c_str(), 0600);
        model.FadeLength.Text = "99";
        try {
            SaveIni(model, desk);
        } catch (const std::exception& error) {
            seen += std::string("close: ") + error.what() + "\n";
        }
        return seen;
    });
    const std::string lines[] = {
        "message Morvek: Datei kann nicht geöffnet werden: " + ini + ": Permission denied",
        "dialog " + dir.Path() + "\n",
        "fades 50 25\n",
        "denoise No denoise\n",
        "tools encoder splitter audio\n",
    };
    for (const std::string& line : lines) {
        EXPECT_NE(outcome.find(line), std::string::npos) << line << "\nin:\n" << outcome;
    }
    EXPECT_EQ(outcome.find("terminate"), std::string::npos) << outcome;
    EXPECT_EQ(outcome.find("close:"), std::string::npos) << outcome;
    EXPECT_EQ(test::ReadAll(ini), settings);
}

}  // namespace
}  // namespace morvek
