#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "avisynth/avisynth_answer.h"
#include "avisynth/script_opener.h"
#include "base/settings_folder.h"
#include "model/controls.h"
#include "model/window_model.h"
#include "runner/execute.h"
#include "runner/short_name.h"

namespace morvek {

// Which step of which batch an outside program runs for, so the window can show it while it waits.
struct Progress {
    std::string Batch;  // "Audio", "Split", "Indexing"
    size_t Entry = 0;   // 1-based
    size_t Total = 0;
    std::string Step;  // "extracting", "encoding", "splitting", "indexing"
    std::string File;  // the entry being worked on
    // The batch's estimate of the time its entries still need, once it can make one.
    std::optional<int64_t> SecondsLeft;
    size_t Failed = 0;  // entries of this batch that failed so far
};

// The one way an action reaches anything that is not the window model or a file: dialogs,
// message boxes, the application, outside programs and the program folder.
class Desktop {
  public:
    virtual ~Desktop() = default;

    // Shows an open-file dialog; the chosen files in order, or nothing when cancelled.
    virtual std::optional<std::vector<std::string>> ShowOpenDialog(const OpenDialog& dialog) = 0;

    // A message box with a single OK button, owned by the main window.
    virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
    // A message box with Yes and No, owned by the main window; whether the user chose Yes. No is
    // the default, and the answer of a desktop that cannot ask.
    virtual bool AskYesNo(const std::string& /*caption*/, const std::string& /*question*/) {
        return false;
    }

    // Asks the application to end as soon as its event loop runs.
    virtual void Terminate() = 0;

    // Starts one process from a whole command line (see runner/execute.h): whether it was
    // created, and why not.
    virtual StartResult ExecuteAndWait(const std::string& commandLine,
                                       const std::string& currentDir, bool showMinimized,
                                       bool wait) = 0;

    // The short name by which the outside program `program` opens `path` (runner/short_name.h);
    // asking Wine for it starts a program, which is waited for as ExecuteAndWait waits.
    virtual std::optional<std::string> ShortPathName(const std::string& program,
                                                     const std::string& path) {
        return morvek::ShortPathName(program, path);
    }

    // The program in which the user's AviSynth reads the scripts this program writes
    // (avisynth/script_opener.h): the names of files in a script are given to it.
    virtual std::string AvisynthReader() { return morvek::AvisynthReader(); }

    // Told before each outside program of a batch starts, and once when the batch ends.
    virtual void ReportProgress(const Progress& progress) = 0;
    virtual void ReportIdle() = 0;

    // Asked by an action between the entries it works through: whether the user asked it to
    // stop after the entry in progress.
    virtual bool StopRequested() { return false; }

    // The clock by which a batch times its entries.
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual TimePoint Now() { return std::chrono::steady_clock::now(); }

    // Asks for the user's attention when the window is not the active one (a batch that ran
    // while the user was away has ended): the task bar entry flashes. Nothing by default.
    virtual void RequestAttention() {}

    // The folder of the running executable, with its trailing separator.
    virtual std::string ProgramFolder() = 0;

    // Where Morvek.ini is kept and the outside tools are looked for: the program folder, or the
    // user's own folder when the program folder may not be written (base/settings_folder.h).
    // The same answer for the whole run.
    virtual SettingsFolder ChosenSettingsFolder() { return {ProgramFolder(), false, {}}; }

    // Whether the user's AviSynth is installed to open the scripts this program writes; a quick
    // look-up. None by default (and on Linux, where there is no user's AviSynth).
    virtual bool HasAvisynth() { return false; }
    // Opens a script with it as a video program would, in a process of its own with a time limit,
    // and waits for the answer as ExecuteAndWait waits for a program.
    virtual ScriptOpening OpenScript(const std::string& /*path*/) { return {}; }
    // Opens every script of `paths` so, one after the other in the same process where it can,
    // waited for as OpenScript waits; `answered` is told each script's number in `paths` as its
    // opening is known. The openings in the order of `paths`.
    virtual std::vector<ScriptOpening> OpenScripts(
        const std::vector<std::string>& paths,
        const std::function<void(size_t, const ScriptOpening&)>& answered) {
        std::vector<ScriptOpening> openings;
        for (const std::string& path : paths) {
            openings.push_back(OpenScript(path));
            if (answered) {
                answered(openings.size() - 1, openings.back());
            }
        }
        return openings;
    }
    // A short note the window shows in its caption until the next action, with no box to click
    // away.
    virtual void ShowNote(const std::string& /*text*/) {}
    // Why the user's AviSynth cannot be reached, in words the user can act on.
    virtual std::string AvisynthMissingText() { return {}; }

    // The preview of a script's frames (F5): opens its window on `path`, or brings it forward and
    // shows the script anew at the frame it shows. `place` is the window model's: where the
    // window was and which frame it showed, updated as they change.
    virtual void ShowPreview(const std::string& /*path*/, PreviewPlace& /*place*/) {}
    // A script was written: the preview, when it shows this script, shows it anew.
    virtual void ScriptWritten(const std::string& /*path*/) {}
};

}  // namespace morvek
