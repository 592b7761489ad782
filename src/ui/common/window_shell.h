#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/desktop.h"
#include "model/window_model.h"
#include "ui/common/window_toolkit.h"

namespace morvek {

// Esc: while a batch runs, asks whether to stop it after the file in progress.
inline constexpr uint16_t kStopKeyCode = 0x1B;

// What every toolkit's main window does alike, without any toolkit: it owns the window model and
// is the one place where actions run. The toolkit builds the controls from ControlTable(), hands
// the user's clicks, keys, drops and close requests to the shell, and the shell reads and writes
// the controls through WindowToolkit.
//
// One action at a time: copy every control into the model, run, catch and show the error, then
// write back only the controls whose model value the action changed, so that a control the user
// is typing in is not touched. While an outside program runs the window is busy (input on it is
// discarded) and its caption shows the step. A note an action leaves in the caption stays there
// until the next action; keys pressed (the key preview) do not count as one.
class WindowShell {
  public:
    using Action = std::function<void(WindowModel&, Desktop&)>;

    // `desktop` gives the dialogs, message boxes and programs; both must outlive the shell.
    WindowShell(WindowToolkit& toolkit, Desktop& desktop);
    ~WindowShell();
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;

    WindowModel& Model() { return model_; }

    // Once the toolkit has built the controls: shows every control's value and enabled flag as
    // the model holds it, then runs Init.
    void Create();

    // Runs one action as described above; does nothing while another action runs.
    void RunAction(const Action& action);

    // A click on a control with a click action.
    void Click(const ControlSpec& control);
    // Every key pressed while the window is active, before the focused control sees it; the
    // key goes on to the control whatever happens here. While a batch runs, the busy window
    // hands only Esc on, which asks as AskToStop does.
    void KeyDown(uint16_t key, unsigned shift);
    // The user's stop control, and Esc: while a batch runs, asks whether to stop after the file
    // in progress; on Yes the running action starts no further entry and the window stays open.
    void AskToStop();
    // Files dropped on a list: those its Browse dialog would list are taken as Browse takes
    // them; the others are named in one message and change nothing.
    void Drop(const ControlSpec& list, const std::vector<std::string>& files);
    // The user (or CloseWindow) asks to close the window; whether it may close now. `shown`:
    // whether the window was ever shown, since only a window the user saw writes the settings.
    // While an outside program runs, asks whether to stop after the current file (unless the
    // user already asked to stop); on Yes the running action starts no further entry and the
    // window closes once it ends.
    bool CloseRequested(bool shown);

    bool ActionRunning() const { return running_; }
    bool ProgramRunning() const { return programsRunning_ > 0; }
    // From the start of an action's first outside program until the action ends or shows
    // something to the user.
    bool Busy() const { return busy_; }
    bool StopRequested() const { return stopRequested_; }
    // While a batch works on an entry that is not its last, unless the user asked to stop it.
    bool Stoppable() const { return stoppable_; }
    // Whether an action asked the application to end (Init without its configuration file).
    bool TerminateRequested() const { return terminateRequested_; }

  private:
    class ActionDesktop;
    struct Bound {
        const ControlSpec* Row;
        ControlValue Shown;  // the model's value as last copied in or written back
        bool Enabled;
    };

    // Runs one action; a note in the caption stays unless `keepsNote` is off.
    void Run(const Action& action, bool keepsNote);
    void CopyIn();
    void ShowChanges();
    void EndBusy();
    void SetCaption(const std::string& caption);
    void SetStoppable(bool stoppable);

    WindowToolkit& toolkit_;
    Desktop& desktop_;
    std::unique_ptr<ActionDesktop> actionDesktop_;
    WindowModel model_;
    std::vector<Bound> bound_;
    std::string caption_;
    // The caption while no program runs: the window's name, or a note an action left there.
    std::string restingCaption_;
    bool running_ = false;
    bool busy_ = false;
    bool stopRequested_ = false;
    bool closeAfterRun_ = false;
    bool stoppable_ = false;
    bool terminateRequested_ = false;
    int programsRunning_ = 0;
};

}  // namespace morvek
