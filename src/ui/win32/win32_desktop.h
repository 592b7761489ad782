#pragma once

#include "model/desktop.h"
#include "runner/script_opener.h"

namespace morvek {

class MainWindow;

// The Desktop of the running program on Windows: the system's open-file dialog and message
// boxes, owned by the main window; the real process runner, which lets the window handle its
// messages while it waits (the busy window drops the user's input meanwhile); the folder of the
// executable; and the user's AviSynth, asked in a child process (this program itself).
class Win32Desktop : public Desktop {
  public:
    // Dialogs and message boxes shown after this belong to `window`.
    void SetOwner(MainWindow* window) { owner_ = window; }
    bool TerminateRequested() const { return terminateRequested_; }
    // The program that opens scripts (empty: this one) and how long it may take.
    void SetScriptOpener(std::string program, int limitSeconds) {
        opener_ = std::move(program);
        limitSeconds_ = limitSeconds;
    }

    std::optional<std::vector<std::string>> ShowOpenDialog(const OpenDialog& dialog) override;
    void ShowMessage(const std::string& caption, const std::string& text) override;
    void Terminate() override;
    StartResult ExecuteAndWait(const std::string& commandLine, const std::string& currentDir,
                               bool showMinimized, bool wait) override;
    void ReportProgress(const Progress&) override {}
    void ReportIdle() override {}
    std::string ProgramFolder() override;
    bool HasAvisynth() override;
    ScriptOpening OpenScript(const std::string& path) override;

  private:
    MainWindow* owner_ = nullptr;
    bool terminateRequested_ = false;
    std::string opener_;
    int limitSeconds_ = kAvisynthLimitSeconds;
};

}  // namespace morvek
