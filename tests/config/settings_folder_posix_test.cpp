// Where the settings are kept: beside a copy the user may write, in the user's own folder beside
// one installed where they may not. Root writes everywhere, so the installed cases run as a user
// bound by permissions, with the program folder root's own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/settings_folder.h"
#include "batch/audio.h"
#include "config/init.h"
#include "fake_desktop.h"
#include "temp_dir.h"
#include "unprivileged.h"

namespace morvek {
namespace {

using test::Exists;
using test::FakeDesktop;
using test::ReadAll;
using test::TempDir;

// The fade tells which file was read: 70 is the shipped one, 33 a file the user already had, and
// 61 or 62 a value stored by an earlier close.
const std::string kShipped =
    "[Common]\r\nVidPath=/films/\r\n[BeSweet]\r\nMP3=-lame\r\n"
    "[Fading]\r\nIOFade=70\r\nXFade=25\r\n[Denoise]\r\nValue=1\r\n";

// One start and close as a user would make them: what start-up showed and read, what the tools
// are taken to be, and what close did.
std::string StartAndClose(const std::string& programFolder, const std::string& userFolder,
                          const std::string& fadeAtClose) {
    // The outcome is collected as one text, so the same steps serve a direct call and one made
    // through user.Run, whose callback returns a string.
    WindowModel model;
    FakeDesktop desktop(programFolder);
    desktop.UseUserFolder(userFolder);
    // No test here writes an avs2wav.exe; what counts is the command line recorded in Runs.
    desktop.RunPrograms = false;
    Init(model, desktop);
    std::string seen;
    for (const auto& message : desktop.Messages) {
        seen += "message: " + message.Text + "\n";
    }
    seen += desktop.TerminateRequested ? "terminate\n" : "";
    seen += "fade " + model.FadeLength.Text + "\n";
    seen += std::string("encoder ") + (model.CompressWithBeSweet.Enabled ? "found" : "missing") +
            ", splitter " + (model.ProcessSplitButton.Enabled ? "found" : "missing") + "\n";
    // One script gives ProcessAudio something to do, and the first command line then shows which
    // folder the tools are taken from.
    model.AudioFiles.Lines = {"/films/talk.avs"};
    ProcessAudio(model, desktop);
    if (!desktop.Runs.empty()) {
        seen += "runs " + desktop.Runs.front().CommandLine + "\n";
    }
    // Set only after the fade was noted, so "fade" in the outcome is what Init read, and
    // fadeAtClose can appear only in the file.
    model.FadeLength.Text = fadeAtClose;
    try {
        SaveIni(model, desktop);
    } catch (const std::exception& error) {
        // A failed save becomes a line of the outcome instead of ending the test, so callers can
        // check that no "close:" is there.
        seen += std::string("close: ") + error.what() + "\n";
    }
    return seen;
}

// Each entry is looked up as a substring, in no particular order. The line break in "fade 70\n"
// keeps it from matching a longer number; the "runs" entries leave it out because arguments follow
// the program name.
void ExpectLines(const std::string& outcome, std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) {
        EXPECT_NE(outcome.find(line), std::string::npos) << line << "\nin:\n" << outcome;
    }
}

TEST(SettingsFolder, ACopyInAFolderItsUserMayWriteKeepsItsSettingsBesideItself) {
    TempDir program;
    TempDir home;
    program.Write("Morvek.ini", kShipped);
    program.Write("BeSweet.exe", "");
    program.Write("avisplit.exe", "");
    // Only named here, not created, so that a folder found there afterwards must come from the
    // program.
    const std::string user = home / "config/morvek/";

    const std::string outcome = StartAndClose(program.Path(), user, "61");
    ExpectLines(outcome, {"fade 70\n", "encoder found, splitter found\n",
                          "runs \"" + program.Path() + "avs2wav.exe\""});
    EXPECT_EQ(outcome.find("message"), std::string::npos) << outcome;
    EXPECT_NE(ReadAll(program / "Morvek.ini").find("IOFade=61"), std::string::npos);
    // Checks the parent rather than config/morvek, so a start that made only part of the path
    // fails too.
    EXPECT_FALSE(Exists(home / "config")) << "a portable copy makes no folder of the user's";
}

// The program folder belongs to the account running the tests and home to the unprivileged user.
// Starts go through AsUser, while the checks on the files run outside it.
class InstalledCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so it never meets a user that cannot
        // be switched to.
        if (!user.Unavailable().empty()) {
            GTEST_SKIP() << user.Unavailable();
        }
        // As a package installs it: readable by all, written by root alone.
        program.Write("Morvek.ini", kShipped);
        // Left beside the program on purpose: the first start must still report the encoder as
        // missing, because tools are looked up in the user's folder.
        program.Write("BeSweet.exe", "");
        // Others may read and enter the folder but create nothing in it, which is what makes it
        // count as installed.
        ASSERT_EQ(::chmod(program.Path().c_str(), 0755), 0);
        user.Own(home.Path());
    }

    std::string AsUser(const std::string& userFolder, const std::string& fadeAtClose) {
        return user.Run([&] { return StartAndClose(program.Path(), userFolder, fadeAtClose); });
    }

    const test::UnprivilegedUser user;
    TempDir program;
    TempDir home;
};

TEST_F(InstalledCopy, TakesTheShippedSettingsIntoTheUsersFolderAndKeepsThemThere) {
    const std::string folder = home / "config/morvek/";

    // The first start makes the folder, parents included, and fills it without a word.
    const std::string first = AsUser(folder, "61");
    // The fade of 70 comes from the shipped file, while the command line already points into the
    // user's folder.
    ExpectLines(first, {"fade 70\n", "encoder missing, splitter missing\n",
                        "runs \"" + folder + "avs2wav.exe\""});
    EXPECT_EQ(first.find("message"), std::string::npos) << first;
    EXPECT_EQ(first.find("close:"), std::string::npos) << first;
    EXPECT_EQ(ReadAll(program / "Morvek.ini"), kShipped);
    EXPECT_NE(ReadAll(folder + "Morvek.ini").find("IOFade=61"), std::string::npos);

    // From then on only the user's copy counts, and the tools the user put beside it.
    user.Run([&] {
        // Written through user.Run, so the tools belong to the user as they would in practice.
        test::WriteAll(folder + "BeSweet.exe", "");
        test::WriteAll(folder + "avisplit.exe", "");
        return std::string();
    });
    const std::string second = AsUser(folder, "62");
    // The 61 was stored by the first close; 70 here would mean the shipped settings had been taken
    // over the user's copy again.
    ExpectLines(second, {"fade 61\n", "encoder found, splitter found\n"});
    EXPECT_EQ(second.find("message"), std::string::npos) << second;
    EXPECT_NE(ReadAll(folder + "Morvek.ini").find("IOFade=62"), std::string::npos);
    EXPECT_EQ(ReadAll(program / "Morvek.ini"), kShipped);
}

TEST_F(InstalledCopy, AUsersFolderThatCannotBeUsedIsNamedOnceAndNothingIsWritten) {
    // A folder that cannot be made below a parent the user may not write, and one that is there
    // with the user's own settings but may not be written.
    const std::string locked = home.MakeDir("locked") + "/";
    const std::string readOnly = home / "read-only/morvek/";
    home.Write("read-only/morvek/Morvek.ini", "[Fading]\r\nIOFade=33\r\n");
    // Repeated because the entries made since SetUp were created by the test's own account.
    user.Own(home.Path());
    // Mode 0555 denies writing to the owner as well, so the user can enter the folder but make
    // nothing in it.
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0555), 0);

    // With no folder of the user's, the shipped settings are used and the fade is 70. With one
    // that can be read but not written, the user's own file still counts and the fade is 33. The
    // message names the file used in each case.
    const struct {
        std::string Folder;
        std::string Message;
        std::string Fade;
    } cases[] = {
        {locked + "morvek/",
         "Ordner kann nicht angelegt werden: " + locked +
             "morvek/: Permission denied\n\n"
             "Morvek startet mit den Einstellungen aus " +
             program.Path() + "Morvek.ini",
         "70"},
        {readOnly,
         "In den Ordner kann nicht geschrieben werden: " + readOnly +
             ": Permission denied\n\n"
             "Morvek startet mit den Einstellungen aus " +
             readOnly + "Morvek.ini",
         "33"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Folder);
        // Empty for the locked folder, which has no settings file; the comparison after the run is
        // then left out.
        const std::string before =
            Exists(c.Folder + "Morvek.ini") ? ReadAll(c.Folder + "Morvek.ini") : "";
        const std::string outcome = AsUser(c.Folder, "61");
        ExpectLines(outcome, {"message: " + c.Message, "fade " + c.Fade + "\n"});
        // The first and the last match are at the same place only if there is a single message.
        EXPECT_EQ(outcome.find("message:"), outcome.rfind("message:")) << "one message:\n"
                                                                       << outcome;
        EXPECT_EQ(outcome.find("terminate"), std::string::npos) << outcome;
        // The close stays silent, as the message at the start has already told the user.
        EXPECT_EQ(outcome.find("close:"), std::string::npos) << outcome;
        EXPECT_EQ(ReadAll(program / "Morvek.ini"), kShipped);
        if (!before.empty()) {
            EXPECT_EQ(ReadAll(c.Folder + "Morvek.ini"), before);
        }
    }
    EXPECT_FALSE(Exists(locked + "morvek"));
}

// An unset, empty or relative XDG_CONFIG_HOME falls back to .config below HOME; an absolute one is
// used even without HOME. With neither there is no folder, and the result is empty.
TEST(UserSettingsFolder, FollowsTheBaseDirectoryRules) {
    const char* savedHome = std::getenv("HOME");
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because setenv and unsetenv may invalidate what getenv returned. Afterwards
    // the pointers serve only to tell whether the variable was set.
    const std::string home = savedHome ? savedHome : "";
    const std::string config = savedConfig ? savedConfig : "";
    const struct {
        // Here nullptr means unset, which is a different case from an empty string.
        const char* Home;
        const char* Config;
        std::string Folder;
    } cases[] = {
        {"/home/ann", nullptr, "/home/ann/.config/morvek/"},
        {"/home/ann", "", "/home/ann/.config/morvek/"},
        {"/home/ann", "relative/config", "/home/ann/.config/morvek/"},
        {"/home/ann", "/srv/ann-config", "/srv/ann-config/morvek/"},
        {nullptr, "/srv/ann-config", "/srv/ann-config/morvek/"},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        c.Home ? ::setenv("HOME", c.Home, 1) : ::unsetenv("HOME");
        c.Config ? ::setenv("XDG_CONFIG_HOME", c.Config, 1) : ::unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(UserSettingsFolder(), c.Folder)
            << "HOME=" << (c.Home ? c.Home : "(unset)")
            << " XDG_CONFIG_HOME=" << (c.Config ? c.Config : "(unset)");
    }
    // Puts the environment back for the tests that follow in this process; a variable that was
    // unset is removed again, not left empty.
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
    savedConfig ? ::setenv("XDG_CONFIG_HOME", config.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace morvek
