/*
 * Answers the application's desktop calls from what a test set up beforehand and records them for
 * later assertions. Dialogs take their answers from a queue, while programs are really started
 * through the runner unless RunPrograms is off. WhileRunning is called before a program starts or
 * a script's opening is answered, so a test can act in the middle of the call.
 */
#include "fake_desktop.h"

#include "runner/execute.h"

namespace morvek::test {

std::optional<std::vector<std::string>> FakeDesktop::ShowOpenDialog(const OpenDialog& dialog) {
    Dialogs.push_back(dialog);
    if (answers_.empty()) {
        return std::nullopt;
    }
    auto answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

void FakeDesktop::ShowMessage(const std::string& caption, const std::string& text) {
    Messages.push_back({caption, text});
}

StartResult FakeDesktop::ExecuteAndWait(const std::string& commandLine,
                                        const std::string& currentDir, bool showMinimized,
                                        bool wait) {
    if (WhileRunning) {
        WhileRunning();
    }
    StartResult result =
        RunPrograms ? morvek::ExecuteAndWait(commandLine, currentDir, showMinimized, wait, Waiting)
                    : StartResult::Failed("not started by the test");
    // Recorded only now because the entry holds the outcome of the start; WhileRunning does not
    // yet find this run in Runs.
    Runs.push_back({commandLine, currentDir, showMinimized, wait, result.Started});
    return result;
}

ScriptOpening FakeDesktop::OpenScript(const std::string& path) {
    OpenedScripts.push_back(path);
    if (WhileRunning) {
        WhileRunning();
    }
    return Avisynth.value_or(ScriptOpening{});
}

SettingsFolder FakeDesktop::ChosenSettingsFolder() {
    if (!userFolder_) {
        return Desktop::ChosenSettingsFolder();
    }
    // Later calls reuse this choice, even if UseUserFolder names another folder in between.
    if (!settingsFolder_) {
        settingsFolder_ = ChooseSettingsFolder(programFolder_, *userFolder_);
    }
    return *settingsFolder_;
}

}  // namespace morvek::test
