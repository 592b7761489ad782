#include "ui/common/window_shell.h"

#include "config/init.h"
#include "model/actions.h"
#include "model/program_name.h"
#include "script/script_check.h"
#include "ui/common/file_filter.h"
#include "ui/common/model_binding.h"
#include "ui/common/window_caption.h"

namespace morvek {

namespace {

constexpr const char* kStopQuestion = "Stop after the current file?";

}  // namespace

// What the actions see as their Desktop: the window's own, plus what the window itself does
// around an outside program (its busy state and caption) and the user's request to stop.
class WindowShell::ActionDesktop : public Desktop {
  public:
    ActionDesktop(WindowShell& shell, Desktop& inner) : shell_(shell), inner_(inner) {}

    std::optional<std::vector<std::string>> ShowOpenDialog(const OpenDialog& dialog) override {
        shell_.EndBusy();
        return inner_.ShowOpenDialog(dialog);
    }
    void ShowMessage(const std::string& caption, const std::string& text) override {
        // The message is read beside what the action has done so far.
        shell_.ShowChanges();
        shell_.EndBusy();
        inner_.ShowMessage(caption, text);
    }
    bool AskYesNo(const std::string& caption, const std::string& question) override {
        // Asked beside what the action has done so far.
        shell_.ShowChanges();
        shell_.EndBusy();
        return inner_.AskYesNo(caption, question);
    }
    void Terminate() override {
        shell_.terminateRequested_ = true;
        inner_.Terminate();
    }
    StartResult ExecuteAndWait(const std::string& commandLine, const std::string& currentDir,
                               bool showMinimized, bool wait) override {
        const Waiting waiting(shell_);
        return inner_.ExecuteAndWait(commandLine, currentDir, showMinimized, wait);
    }
    std::optional<std::string> ShortPathName(const std::string& program,
                                             const std::string& path) override {
        // Asking Wine for it starts a program, waited for as any other.
        const Waiting waiting(shell_);
        return inner_.ShortPathName(program, path);
    }
    bool HasAvisynth() override { return inner_.HasAvisynth(); }
    std::string AvisynthMissingText() override { return inner_.AvisynthMissingText(); }
    std::string AvisynthReader() override { return inner_.AvisynthReader(); }
    void ShowPreview(const std::string& path, PreviewPlace& place) override {
        shell_.ShowChanges();
        shell_.EndBusy();
        inner_.ShowPreview(path, place);
    }
    void ScriptWritten(const std::string& path) override { inner_.ScriptWritten(path); }
    ScriptOpening OpenScript(const std::string& path) override {
        // Waited for as for an outside program.
        const Waiting waiting(shell_);
        return inner_.OpenScript(path);
    }
    std::vector<ScriptOpening> OpenScripts(
        const std::vector<std::string>& paths,
        const std::function<void(size_t, const ScriptOpening&)>& answered) override {
        const Waiting waiting(shell_);
        return inner_.OpenScripts(paths, answered);
    }
    void ShowNote(const std::string& text) override {
        shell_.restingCaption_ = WindowCaption() + " - " + text;
        shell_.SetCaption(shell_.restingCaption_);
        inner_.ShowNote(text);
    }
    void ReportProgress(const Progress& progress) override {
        // Stopping after the entry in progress means something while further entries follow; the
        // stop control is offered as the step shows.
        shell_.SetStoppable(!shell_.stopRequested_ && progress.Entry < progress.Total);
        shell_.SetCaption(ProgressCaption(progress));
        inner_.ReportProgress(progress);
    }
    void ReportIdle() override {
        shell_.SetCaption(shell_.restingCaption_);
        inner_.ReportIdle();
    }
    bool StopRequested() override { return shell_.stopRequested_ || inner_.StopRequested(); }
    TimePoint Now() override { return inner_.Now(); }
    void RequestAttention() override { inner_.RequestAttention(); }
    std::string ProgramFolder() override { return inner_.ProgramFolder(); }
    SettingsFolder ChosenSettingsFolder() override { return inner_.ChosenSettingsFolder(); }

  private:
    // While an outside program runs: the window is busy and repaints, showing what the action
    // has done so far.
    class Waiting {
      public:
        explicit Waiting(WindowShell& shell) : shell_(shell) {
            shell_.ShowChanges();
            if (!shell_.busy_) {
                shell_.busy_ = true;
                shell_.toolkit_.SetBusy(true);
            }
            ++shell_.programsRunning_;
        }
        ~Waiting() { --shell_.programsRunning_; }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

      private:
        WindowShell& shell_;
    };

    WindowShell& shell_;
    Desktop& inner_;
};

WindowShell::WindowShell(WindowToolkit& toolkit, Desktop& desktop)
    : toolkit_(toolkit),
      desktop_(desktop),
      actionDesktop_(std::make_unique<ActionDesktop>(*this, desktop)),
      caption_(WindowCaption()),
      restingCaption_(WindowCaption()) {
    for (const ControlSpec& row : ControlTable()) {
        if (!std::holds_alternative<std::monostate>(row.Entry)) {
            bound_.push_back({&row, {}, true});
        }
    }
}

WindowShell::~WindowShell() = default;

void WindowShell::Create() {
    toolkit_.SetCaption(caption_);
    for (Bound& bound : bound_) {
        bound.Shown = ValueOf(model_, bound.Row->Entry);
        bound.Enabled = EnabledOf(model_, bound.Row->Entry);
        toolkit_.WriteValue(*bound.Row, bound.Shown, AllParts(bound.Row->Entry));
        toolkit_.SetEnabled(*bound.Row, bound.Enabled);
    }
    RunAction([](WindowModel& model, Desktop& desktop) { Init(model, desktop); });
}

void WindowShell::CopyIn() {
    for (Bound& bound : bound_) {
        const ModelEntry& entry = bound.Row->Entry;
        if (AllParts(entry) != 0) {
            TakeValue(model_, entry, toolkit_.ReadValue(*bound.Row));
        }
        bound.Shown = ValueOf(model_, entry);
    }
}

void WindowShell::ShowChanges() {
    for (Bound& bound : bound_) {
        const ModelEntry& entry = bound.Row->Entry;
        ControlValue now = ValueOf(model_, entry);
        if (const unsigned parts = ChangedParts(entry, bound.Shown, now)) {
            toolkit_.WriteValue(*bound.Row, now, parts);
            bound.Shown = std::move(now);
        }
        const bool enabled = EnabledOf(model_, entry);
        if (enabled != bound.Enabled) {
            toolkit_.SetEnabled(*bound.Row, enabled);
            bound.Enabled = enabled;
        }
    }
}

void WindowShell::EndBusy() {
    if (busy_) {
        // Still busy while the toolkit discards the input that waits: a close request among
        // it is asked about, not lost.
        toolkit_.SetBusy(false);
        busy_ = false;
    }
}

void WindowShell::SetCaption(const std::string& caption) {
    if (caption != caption_) {
        caption_ = caption;
        toolkit_.SetCaption(caption_);
    }
}

void WindowShell::SetStoppable(bool stoppable) {
    if (stoppable != stoppable_) {
        stoppable_ = stoppable;
        toolkit_.SetStoppable(stoppable);
    }
}

void WindowShell::RunAction(const Action& action) {
    Run(action, false);
}

void WindowShell::Run(const Action& action, bool keepsNote) {
    if (running_) {
        return;
    }
    running_ = true;
    if (!keepsNote) {
        // Shown until the action ends: a note an action leaves replaces it then.
        restingCaption_ = WindowCaption();
    }
    CopyIn();
    std::string failure;
    bool failed = false;
    try {
        action(model_, *actionDesktop_);
    } catch (const std::exception& error) {
        failed = true;
        failure = error.what();
    }
    ShowChanges();
    EndBusy();
    SetStoppable(false);
    SetCaption(restingCaption_);
    if (failed) {
        desktop_.ShowMessage(kProgramName, failure);
    }
    running_ = false;
    stopRequested_ = false;
    if (closeAfterRun_) {
        // The user asked to close while a program ran and agreed to stop: now is the time.
        closeAfterRun_ = false;
        toolkit_.CloseWindow();
    }
}

void WindowShell::Click(const ControlSpec& control) {
    if (control.OnClick != nullptr) {
        RunAction(control.OnClick);
    }
}

void WindowShell::KeyDown(uint16_t key, unsigned shift) {
    if (running_) {
        if (key == kStopKeyCode && shift == 0) {
            AskToStop();
        }
        return;
    }
    Run([key, shift](WindowModel& model, Desktop&) { RenameAVS(model, key, shift); }, true);
    if (key == kPreviewKeyCode && shift == 0) {
        Run(PreviewScript, true);
    }
}

void WindowShell::Drop(const ControlSpec& list, const std::vector<std::string>& files) {
    if (list.OnDrop == nullptr || running_) {
        return;
    }
    std::vector<std::string> taken = files;
    if (list.DropFilter != nullptr) {
        DropSort sort = SortDroppedFiles(files, (model_.*list.DropFilter).Filter);
        if (!sort.Refused.empty()) {
            std::string text = "Not taken:";
            for (const auto& line : sort.Refused) {
                text += "\n" + line;
            }
            desktop_.ShowMessage(kProgramName, text);
        }
        taken = std::move(sort.Taken);
    }
    if (!taken.empty()) {
        const DropAction drop = list.OnDrop;
        RunAction(
            [drop, &taken](WindowModel& model, Desktop& desktop) { drop(model, desktop, taken); });
    }
}

void WindowShell::AskToStop() {
    // Stopping in the middle of a program would leave its output half written.
    if (stoppable_ && toolkit_.AskYesNo(kProgramName, kStopQuestion)) {
        stopRequested_ = true;
        SetStoppable(false);
    }
}

bool WindowShell::CloseRequested(bool shown) {
    if (busy_) {
        if (!stopRequested_ && toolkit_.AskYesNo(kProgramName, kStopQuestion)) {
            stopRequested_ = true;
            SetStoppable(false);
        }
        // A batch the user already agreed to stop closes the window too when it ends.
        closeAfterRun_ = stopRequested_;
        return false;
    }
    if (running_) {
        return false;
    }
    if (shown) {
        RunAction([](WindowModel& model, Desktop& desktop) { SaveIni(model, desktop); });
    }
    return true;
}

}  // namespace morvek
