#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/desktop.h"

namespace morvek::test {

// What the user's AviSynth makes of a script, as a Desktop gives it.
inline ScriptOpening Opening(ScriptOpening::Outcome result, ClipFacts clip = {},
                             std::string error = {}, unsigned long exitCode = 0,
                             int limitSeconds = 0) {
    return {result, std::move(clip), std::move(error), exitCode, limitSeconds, {}};
}

// A scripted Desktop: dialogs answer from a queue, messages and progress are recorded, and
// outside programs are started for real through the runner (and recorded) unless
// `RunPrograms` is off.
class FakeDesktop : public Desktop {
  public:
    explicit FakeDesktop(std::string programFolder = "/opt/morvek/")
        : programFolder_(std::move(programFolder)) {}

    // The next dialog returns these files; without a queued answer a dialog is cancelled.
    void ChooseFiles(std::vector<std::string> files) { answers_.emplace_back(std::move(files)); }
    void Cancel() { answers_.emplace_back(std::nullopt); }

    struct Message {
        std::string Caption;
        std::string Text;
    };
    struct Run {
        std::string CommandLine;
        std::string CurrentDir;
        bool ShowMinimized;
        bool Wait;
        bool Started;
    };

    std::vector<OpenDialog> Dialogs;  // every dialog shown, as it was shown
    std::vector<Message> Messages;
    // The Yes/No questions asked, each answered with `Yes`.
    std::vector<Message> Questions;
    bool Yes = false;
    std::vector<Run> Runs;
    std::vector<Progress> ProgressReports;
    int IdleReports = 0;
    bool TerminateRequested = false;
    bool RunPrograms = true;
    // Called as each program is about to start: what the user does while it runs.
    std::function<void()> WhileRunning;
    // Called again and again while a program runs, as a window's wait loop is.
    std::function<void()> Waiting;
    // What StopRequested answers; the user's "stop after the current file".
    bool Stop = false;
    // The user's AviSynth: what opening a script gives; none installed without a value.
    std::optional<ScriptOpening> Avisynth;
    // The program in which that AviSynth reads scripts; empty: the one beside this program.
    std::string AvisynthProgram;
    std::vector<std::string> OpenedScripts;
    std::vector<std::string> Notes;

    std::optional<std::vector<std::string>> ShowOpenDialog(const OpenDialog& dialog) override;
    void ShowMessage(const std::string& caption, const std::string& text) override;
    bool AskYesNo(const std::string& caption, const std::string& question) override {
        Questions.push_back({caption, question});
        return Yes;
    }
    void Terminate() override { TerminateRequested = true; }
    StartResult ExecuteAndWait(const std::string& commandLine, const std::string& currentDir,
                               bool showMinimized, bool wait) override;
    void ReportProgress(const Progress& progress) override { ProgressReports.push_back(progress); }
    void ReportIdle() override { ++IdleReports; }
    bool StopRequested() override { return Stop; }
    std::string ProgramFolder() override { return programFolder_; }
    // The program folder, as for a copy in a folder of its own, unless a user's folder is given:
    // then the real choice between the two, made once.
    SettingsFolder ChosenSettingsFolder() override;
    void UseUserFolder(std::string folder) { userFolder_ = std::move(folder); }
    bool HasAvisynth() override { return Avisynth.has_value(); }
    ScriptOpening OpenScript(const std::string& path) override;
    std::string AvisynthReader() override { return morvek::AvisynthReader(AvisynthProgram); }
    void ShowNote(const std::string& text) override { Notes.push_back(text); }
    std::string AvisynthMissingText() override { return "Install AviSynth."; }
    void ShowPreview(const std::string& path, PreviewPlace&) override { Previews.push_back(path); }
    void ScriptWritten(const std::string& path) override { WrittenScripts.push_back(path); }
    std::vector<std::string> Previews;        // the scripts the preview was asked to show
    std::vector<std::string> WrittenScripts;  // as the preview was told of them

  private:
    std::string programFolder_;
    std::optional<std::string> userFolder_;
    std::optional<SettingsFolder> settingsFolder_;
    std::deque<std::optional<std::vector<std::string>>> answers_;
};

}  // namespace morvek::test
