#include "base/settings_folder.h"

#include "base/errors.h"

namespace morvek {

SettingsFolder ChooseSettingsFolder(const std::string& programFolder,
                                    const std::string& userFolder) {
    try {
        TryWritingIn(programFolder);
        return {programFolder, false, {}};
    } catch (const FileError&) {
        // Installed where the user may not write: the settings are kept in the user's own folder.
    }
    SettingsFolder chosen{userFolder, true, {}};
    if (userFolder.empty()) {
        chosen.Problem =
            "Für die Einstellungen dieses Benutzers gibt es keinen Ordner: "
            "HOME, XDG_CONFIG_HOME und APPDATA fehlen.";
        return chosen;
    }
    try {
        MakeFolders(userFolder);
        TryWritingIn(userFolder);
    } catch (const FileError& error) {
        chosen.Problem = error.what();
    }
    return chosen;
}

}  // namespace morvek
