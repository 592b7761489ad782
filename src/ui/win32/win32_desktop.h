#pragma once

#include <memory>

#include "avisynth/script_opener.h"
#include "ui/common/toolkit_desktop.h"
#include "ui/win32/preview_window.h"

namespace morvek {

class MainWindow;

// The Desktop of the running program on Windows: the system's open-file dialog and message
// boxes, owned by the main window, which handles its messages while an outside program runs (the
// busy window drops the user's input meanwhile); and the user's AviSynth, asked in a child
// process (this program itself), which also serves the preview's frames.
class Win32Desktop : public ToolkitDesktop {
  public:
    Win32Desktop();
    ~Win32Desktop() override;

    // Dialogs and message boxes shown after this belong to `window`.
    void SetOwner(MainWindow* window) { owner_ = window; }
    // The program that opens scripts (empty: this one) and how long it may take.
    void SetScriptOpener(std::string program, int limitSeconds) {
        opener_ = std::move(program);
        limitSeconds_ = limitSeconds;
    }

    std::optional<std::vector<std::string>> ShowOpenDialog(const OpenDialog& dialog) override;
    void ShowMessage(const std::string& caption, const std::string& text) override;
    bool AskYesNo(const std::string& caption, const std::string& question) override;
    void Terminate() override;
    // FlashWindowEx on the main window until it is brought to the front; nothing while it is
    // the active window.
    void RequestAttention() override;
    bool HasAvisynth() override;
    ScriptOpening OpenScript(const std::string& path) override;
    // One child (this program) for the list.
    std::vector<ScriptOpening> OpenScripts(
        const std::vector<std::string>& paths,
        const std::function<void(size_t, const ScriptOpening&)>& answered) override;
    std::string AvisynthMissingText() override;
    void ShowPreview(const std::string& path, PreviewPlace& place) override;
    void ScriptWritten(const std::string& path) override;
    // A batch's progress on the main window's task bar button (taskbar_button.h).
    void ReportProgress(const Progress& progress) override;
    void ReportIdle() override;

    // The preview window once F5 opened it; null before.
    PreviewWindow* Preview() const { return preview_.get(); }

  protected:
    void HandleEvents() override;

  private:
    MainWindow* owner_ = nullptr;
    std::string opener_;
    int limitSeconds_ = kAvisynthLimitSeconds;
    std::unique_ptr<PreviewWindow> preview_;
};

}  // namespace morvek
