#pragma once

#include <optional>
#include <string>

#include "model/desktop.h"

namespace morvek {

// The running program's Desktop, as every toolkit's is built. The toolkit gives its open-file
// dialog, its message box, the end of its event loop, and what its window does while it waits for
// an outside program; the rest is alike: the real process runner and the executable's folder. The
// window shell that wraps this desktop shows a batch's steps in the caption; a toolkit may show
// its progress beside the window's button too (the task bar, the dock), else it shows none here.
class ToolkitDesktop : public Desktop {
  public:
    // runner/execute.h's, handling the window's events while it waits.
    StartResult ExecuteAndWait(const std::string& commandLine, const std::string& currentDir,
                               bool showMinimized, bool wait) override;
    std::optional<std::string> ShortPathName(const std::string& program,
                                             const std::string& path) override;
    void ReportProgress(const Progress&) override {}
    void ReportIdle() override {}
    std::string ProgramFolder() override;
    // Decided the first time it is asked, as the window is made.
    SettingsFolder ChosenSettingsFolder() override;

  protected:
    // Every few dozen milliseconds while an outside program runs: the window repaints, a close
    // request is answered, and the busy window discards the user's input rather than keeping it
    // for later.
    virtual void HandleEvents() = 0;

  private:
    std::optional<SettingsFolder> settingsFolder_;
};

}  // namespace morvek
