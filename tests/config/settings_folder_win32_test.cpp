// Where the settings are kept, with the Windows system's folders and names.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/settings_folder.h"
#include "temp_dir.h"

namespace morvek {
namespace {

TEST(SettingsFolderWindows, TheUsersFolderIsMorvekInTheirApplicationData) {
    char saved[4096] = {};
    const DWORD savedLength = ::GetEnvironmentVariableA("APPDATA", saved, sizeof saved);
    const struct {
        const char* AppData;
        std::string Folder;
    } cases[] = {
        {"C:\\Users\\Ann\\AppData\\Roaming", "C:\\Users\\Ann\\AppData\\Roaming\\Morvek\\"},
        {"D:\\Profiles\\Ann\\", "D:\\Profiles\\Ann\\Morvek\\"},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        ::SetEnvironmentVariableA("APPDATA", c.AppData);
        EXPECT_EQ(UserSettingsFolder(), c.Folder) << (c.AppData ? c.AppData : "(unset)");
    }
    ::SetEnvironmentVariableA("APPDATA", savedLength > 0 ? saved : nullptr);
}

TEST(SettingsFolderWindows, AWritableProgramFolderKeepsTheSettingsAndNoUsersFolderIsMade) {
    test::TempDir dir;
    const std::string program = dir.MakeDir("Morvek") + "\\";
    const std::string user = dir / "AppData/Roaming/Morvek/";
    const SettingsFolder chosen = ChooseSettingsFolder(program, user);
    EXPECT_EQ(chosen.Folder, program);
    EXPECT_FALSE(chosen.PerUser);
    EXPECT_EQ(chosen.Problem, "");
    EXPECT_FALSE(test::Exists(dir / "AppData"));
}

TEST(SettingsFolderWindows, TheUsersFolderIsMadeWithItsParentsOrTheReasonIsGiven) {
    test::TempDir dir;
    // No folder can be made below a file: a program folder there may not be written either.
    dir.Write("blocker", "");
    const std::string program = dir / "blocker/Program Files/Morvek/";

    const std::string user = dir / "AppData/Roaming/Morvek/";
    const SettingsFolder made = ChooseSettingsFolder(program, user);
    EXPECT_EQ(made.Folder, user);
    EXPECT_TRUE(made.PerUser);
    EXPECT_EQ(made.Problem, "");
    const DWORD attributes = ::GetFileAttributesA(user.c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));

    const std::string blocked = dir / "blocker/Morvek/";
    const SettingsFolder refused = ChooseSettingsFolder(program, blocked);
    EXPECT_EQ(refused.Folder, blocked);
    EXPECT_TRUE(refused.PerUser);
    const std::string named = "Ordner kann nicht angelegt werden: " + blocked + ": ";
    EXPECT_EQ(refused.Problem.substr(0, named.size()), named) << refused.Problem;
    EXPECT_GT(refused.Problem.size(), named.size()) << "the system's reason";
}

// A long path's prefix names no folder: making the parts of "\\?\" fails, as the server's name of
// a share does, which Wine cannot serve here.
TEST(SettingsFolderWindows, FoldersBelowALongPathAreMade) {
    test::TempDir dir;
    const std::string folder = "\\\\?\\" + dir / "Roaming/Morvek/";
    MakeFolders(folder);
    const DWORD attributes = ::GetFileAttributesA((dir / "Roaming/Morvek").c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
}

}  // namespace
}  // namespace morvek
