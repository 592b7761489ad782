#pragma once

#include <string>

namespace morvek {

// Where the program keeps Morvek.ini and looks for the outside tools.
struct SettingsFolder {
    std::string Folder;    // with its trailing separator
    bool PerUser = false;  // the user's own folder, since the program folder may not be written
    // Why the user's own folder cannot be used: it cannot be made or not written. Empty when it
    // can, or when it is not needed.
    std::string Problem;
};

// The program folder when this user may write in it: a copy unpacked into a folder of its own
// keeps its settings beside itself. Otherwise the user's own folder, made when missing; when that
// fails, Folder is still that folder and Problem says why.
SettingsFolder ChooseSettingsFolder(const std::string& programFolder,
                                    const std::string& userFolder);

// The user's own folder for Morvek's settings and tools, with its trailing separator:
// $XDG_CONFIG_HOME/morvek/ (by default ~/.config/morvek/) on Linux, %APPDATA%\Morvek\ on Windows.
// Empty when the system names no such place for this user.
std::string UserSettingsFolder();

// Whether this process may create files in `folder`, found by creating one and removing it again:
// permission bits tell nothing of read-only mounts, access lists or root. Throws FileError naming
// the folder and the reason when it may not.
void TryWritingIn(const std::string& folder);

// Makes `folder` and its missing parents. Throws FileError naming the folder and the reason.
void MakeFolders(const std::string& folder);

}  // namespace morvek
