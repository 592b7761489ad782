#pragma once

#include "model/desktop.h"

namespace morvek {

class MainWindow;

// The Desktop of the running program on Windows: the system's open-file dialog and message
// boxes, owned by the main window; the real process runner, which lets the window handle its
// messages while it waits (the busy window drops the user's input meanwhile); and the folder of
// the executable.
class Win32Desktop : public Desktop {
  public:
    // Dialogs and message boxes shown after this belong to `window`.
    void SetOwner(MainWindow* window) { owner_ = window; }
    bool TerminateRequested() const { return terminateRequested_; }

    std::optional<std::vector<std::string>> ShowOpenDialog(const OpenDialog& dialog) override;
    void ShowMessage(const std::string& caption, const std::string& text) override;
    void Terminate() override;
    StartResult ExecuteAndWait(const std::string& commandLine, const std::string& currentDir,
                               bool showMinimized, bool wait) override;
    void ReportProgress(const Progress&) override {}
    void ReportIdle() override {}
    std::string ProgramFolder() override;

  private:
    MainWindow* owner_ = nullptr;
    bool terminateRequested_ = false;
};

}  // namespace morvek
