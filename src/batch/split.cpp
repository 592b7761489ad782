#include "batch/split.h"

#include "batch/batch_run.h"
#include "model/actions.h"
#include "model/start_failures.h"
#include "runner/command_line.h"

namespace morvek {

void BrowseSplit(WindowModel& model, Desktop& desktop) {
    if (const auto files = desktop.ShowOpenDialog(model.SourceDialog)) {
        AddSplitFiles(model, *files);
    }
}

void AddSplitFiles(WindowModel& model, const std::vector<std::string>& files) {
    AddFileNames(model.SplitFiles.Lines, files);
}

void ClearSplit(WindowModel& model) {
    model.SplitFiles.Lines.Clear();
}

void ProcessSplit(WindowModel& model, Desktop& desktop) {
    const TextList& entries = model.SplitFiles.Lines;
    if (entries.Empty()) {
        return;
    }
    BatchRun run(model.ProcessSplitButton, desktop);
    const std::string& folder = model.SplitToolFolder;
    const std::string splitter = folder + "avisplit.exe";
    StartFailures failures;
    const size_t total = entries.Count();
    // An entry is finished once begun; the user may stop the batch between entries.
    for (size_t i = 0; i < total && !(i > 0 && desktop.StopRequested()); ++i) {
        const std::string file = entries[i];
        // The size text is the user's own and goes on as it stands.
        const std::string line = QuoteProgram(splitter) + " " + QuoteArgument(file) + " " +
                                 model.SplitSizeMB.Text + " -x -n -l";
        desktop.ReportProgress({"Split", i + 1, total, "splitting", file});
        failures.Add(splitter, file, desktop.ExecuteAndWait(line, folder, false, true));
    }
    failures.Report(desktop);
}

}  // namespace morvek
