/*
 * Starts outside programs through the process runner's free functions, handing each the toolkit's
 * HandleEvents as a callback, and answers which folders the program and its settings use.
 */
#include "ui/common/toolkit_desktop.h"

#include "base/files.h"
#include "base/settings_folder.h"
#include "runner/execute.h"

namespace morvek {

StartResult ToolkitDesktop::ExecuteAndWait(const std::string& commandLine,
                                           const std::string& currentDir, bool showMinimized,
                                           bool wait) {
    // The qualification is needed: inside the class the bare name finds this method.
    return morvek::ExecuteAndWait(commandLine, currentDir, showMinimized, wait,
                                  [this] { HandleEvents(); });
}

std::optional<std::string> ToolkitDesktop::ShortPathName(const std::string& program,
                                                         const std::string& path) {
    return morvek::ShortPathName(program, path, [this] { HandleEvents(); });
}

std::string ToolkitDesktop::ProgramFolder() {
    return ExecutableFolder();
}

SettingsFolder ToolkitDesktop::ChosenSettingsFolder() {
    // The choice is kept, so later calls return the same folder.
    if (!settingsFolder_) {
        settingsFolder_ = ChooseSettingsFolder(ProgramFolder(), UserSettingsFolder());
    }
    return *settingsFolder_;
}

}  // namespace morvek
