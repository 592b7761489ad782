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

bool FakeDesktop::ExecuteAndWait(const std::string& commandLine, const std::string& currentDir,
                                 bool showMinimized, bool wait) {
    const bool started =
        RunPrograms && morvek::ExecuteAndWait(commandLine, currentDir, showMinimized, wait);
    Runs.push_back({commandLine, currentDir, showMinimized, wait, started});
    return started;
}

}  // namespace morvek::test
