#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/actions.h"
#include "model/desktop.h"
#include "model/start_failures.h"
#include "model/tool_names.h"
#include "model/window_model.h"
#include "runner/execute.h"

namespace morvek {

// A batch group of the window: the list of files its batch works through, the dialog its
// "Browse" shows, and its "Process file(s)" button. Name is the batch as the caption names it.
struct BatchList {
    const char* Name;
    Memo WindowModel::*Files;
    OpenDialog WindowModel::*Dialog;
    Button WindowModel::*ProcessButton;
};

// Adds files to the end of a group's list (Browse, and files dropped on the list).
template <const BatchList& List>
void AddToList(WindowModel& model, const std::vector<std::string>& files) {
    AddFileNames((model.*List.Files).Lines, files);
}

// "Browse" of a group: adds the files chosen in its dialog to its list.
template <const BatchList& List>
void BrowseList(WindowModel& model, Desktop& desktop) {
    if (const auto files = desktop.ShowOpenDialog(model.*List.Dialog)) {
        AddToList<List>(model, *files);
    }
}

// "Clear" of a group.
template <const BatchList& List>
void ClearList(WindowModel& model) {
    (model.*List.Files).Lines.Clear();
}

// What is known of a listed file before its batch starts (the check of the list): whether it is
// run, why not, and the clip AviSynth made of it where the check opened it.
struct EntryFacts {
    bool Run = true;
    std::string WhyNot;
    std::optional<ClipFacts> Clip;
};

// Where its batch stood when an entry began: the estimate of the time its entries still need
// (this one included), and how many failed before it.
struct BatchStanding {
    std::optional<int64_t> SecondsLeft;
    size_t Failed = 0;
};

// The entry a batch works on, and what its batch does for it.
class BatchEntry {
  public:
    BatchEntry(const BatchList& list, size_t number, size_t total, std::string file,
               Desktop& desktop, StartFailures& failures, EntryFacts facts = {},
               BatchStanding standing = {});

    const std::string& File() const { return file_; }
    const EntryFacts& Facts() const { return facts_; }
    // Whether a program of this entry could not start or did not make its file.
    bool Failed() const { return failed_; }

    // Shows that `step` ("extracting") now runs for this entry.
    void Report(const std::string& step);
    // Runs `program` by its whole command line in `folder` and waits for it; a program that could
    // not be started is kept for the message at the end of the batch.
    StartResult Run(const std::string& program, const std::string& commandLine,
                    const std::string& folder, bool showMinimized);
    // The name by which `program` is given `path` (model/tool_names.h). Nothing when it has none:
    // `program` is then kept as one that could not be started for this entry, with why.
    std::optional<std::string> NameFor(const std::string& program, const std::string& path,
                                       FileUse use);

    // Keeps `program`, started as `started` says, as one that did not write its file; `what` says
    // so ("made no WAV file").
    void MadeNothing(const std::string& program, const std::string& what,
                     const StartResult& started);

  private:
    const BatchList& list_;
    size_t number_;
    size_t total_;
    std::string file_;
    Desktop& desktop_;
    StartFailures& failures_;
    EntryFacts facts_;
    BatchStanding standing_;
    Desktop::TimePoint began_;
    bool failed_ = false;
};

// "Process file(s)" of a group: `work` runs for every listed file in order while the group's
// button is disabled; the button is given back, and the window told that no batch step runs any
// more, however the batch ends. The user may stop the batch between entries; an entry once begun
// is finished. Every progress report carries how many entries failed so far and, from the second
// entry on, the estimate of the time left (batch/estimate.h, by the audio lengths the facts give).
// After the last entry `afterLast` runs; the entries done (every program ran and made its file)
// are taken off the list, so that the list keeps what failed or was not run; the window asks for
// the user's attention, and one message (batch/batch_summary.h) says how many entries were done,
// which failed and why, which were not run and why, and how long it took. An empty list does
// nothing. `facts`, when given, holds one EntryFacts per listed file; the files it says not to run
// are left out.
void ProcessList(const BatchList& list, WindowModel& model, Desktop& desktop,
                 const std::function<void(BatchEntry&)>& work,
                 const std::function<void()>& afterLast = {},
                 const std::vector<EntryFacts>& facts = {});

// The window's two batch lists and the list actions of their controls.
inline constexpr BatchList kAudioList{"Audio", &WindowModel::AudioFiles, &WindowModel::AudioDialog,
                                      &WindowModel::ProcessAudioButton};
// The split list's Browse shows the source dialog, and leaves the source list and folder alone.
inline constexpr BatchList kSplitList{"Split", &WindowModel::SplitFiles, &WindowModel::SourceDialog,
                                      &WindowModel::ProcessSplitButton};
inline constexpr auto BrowseAudio = BrowseList<kAudioList>;
inline constexpr auto AddAudioFiles = AddToList<kAudioList>;
inline constexpr auto ClearAudio = ClearList<kAudioList>;
inline constexpr auto BrowseSplit = BrowseList<kSplitList>;
inline constexpr auto AddSplitFiles = AddToList<kSplitList>;
inline constexpr auto ClearSplit = ClearList<kSplitList>;

}  // namespace morvek
