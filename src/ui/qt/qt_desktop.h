#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <utility>

#include "avisynth/script_opener.h"
#include "ui/common/toolkit_desktop.h"
#include "ui/qt/launcher_entry.h"
#include "ui/qt/preview_window.h"

class QFileDialog;

namespace morvek {

// "Video File(s)|*.AVI;*.AVS" as Qt writes name filters: "Video File(s) (*.AVI *.AVS)"; one
// entry per description and pattern pair.
QStringList QtNameFilters(const std::string& filter);

// Sets up a Qt file dialog as `dialog` describes it. Patterns match names in any letter case, as
// the Windows dialog they were written for does.
void ConfigureFileDialog(QFileDialog& fileDialog, const OpenDialog& dialog);

// A question box with Yes and No (No the default, and Esc) owned by `owner`; whether the user chose
// Yes.
bool AskYesNoBox(QWidget* owner, const std::string& caption, const std::string& question);

// What the program does every few dozen milliseconds while it waits for an outside program.
void WhileProgramRuns();

// The Desktop of the running program: Qt's dialogs and message boxes, and Qt's events handled
// while an outside program runs (the window, busy meanwhile, discards the user's input).
class QtDesktop : public ToolkitDesktop {
  public:
    // Dialogs and message boxes shown after this belong to `window`.
    void SetOwner(QWidget* window) { owner_ = window; }
    // The child that opens scripts (empty: the one beside this program) and how long it may take.
    void SetScriptOpener(std::string program, int limitSeconds) {
        opener_ = std::move(program);
        limitSeconds_ = limitSeconds;
    }

    std::optional<std::vector<std::string>> ShowOpenDialog(const OpenDialog& dialog) override;
    void ShowMessage(const std::string& caption, const std::string& text) override;
    bool AskYesNo(const std::string& caption, const std::string& question) override;
    void Terminate() override;
    // QApplication::alert: the task bar entry of a window that is not active asks for attention.
    void RequestAttention() override;
    // The user's AviSynth in their Wine prefix, asked through the child beside this program.
    bool HasAvisynth() override;
    ScriptOpening OpenScript(const std::string& path) override;
    // One child through one Wine start for the list.
    std::vector<ScriptOpening> OpenScripts(
        const std::vector<std::string>& paths,
        const std::function<void(size_t, const ScriptOpening&)>& answered) override;
    std::string AvisynthMissingText() override;
    std::string AvisynthReader() override { return morvek::AvisynthReader(opener_); }
    // The preview window, owned by the main window, made on first use.
    void ShowPreview(const std::string& path, PreviewPlace& place) override;
    void ScriptWritten(const std::string& path) override;
    QtPreviewWindow* Preview() const { return preview_; }
    // A batch's progress on the program's icon in the dock (launcher_entry.h).
    void ReportProgress(const Progress& progress) override;
    void ReportIdle() override;
    LauncherEntry& Launcher() { return launcher_; }

  protected:
    void HandleEvents() override { WhileProgramRuns(); }

  private:
    QPointer<QWidget> owner_;
    QPointer<QtPreviewWindow> preview_;
    // Set while Wine's last answer showed it cannot run the 32-bit child: the user was told, and
    // the check after a save does not start Wine for it again. F5 asks again, and clears it when
    // the child answers (the user installed Wine's 32-bit part meanwhile).
    bool wineRunsNo32Bit_ = false;
    std::string opener_;
    int limitSeconds_ = kAvisynthLimitSeconds;
    LauncherEntry launcher_;
};

}  // namespace morvek
