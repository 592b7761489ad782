#include "batch/split.h"

#include "base/errors.h"
#include "runner/command_line.h"

namespace morvek {

namespace {

// Keeps Button10 disabled while the batch runs and gives it back, and tells the window that no
// batch step runs any more, however the batch ends.
class SplitRun {
  public:
    SplitRun(WindowModel& model, Desktop& desktop) : model_(model), desktop_(desktop) {
        model_.Button10.Enabled = false;
    }
    ~SplitRun() {
        model_.Button10.Enabled = true;
        desktop_.ReportIdle();
    }
    SplitRun(const SplitRun&) = delete;
    SplitRun& operator=(const SplitRun&) = delete;

  private:
    WindowModel& model_;
    Desktop& desktop_;
};

}  // namespace

void Button5Click(WindowModel& model, Desktop& desktop) {
    if (const auto files = desktop.ShowOpenDialog(model.OpenDialog1)) {
        AddSplitFiles(model, *files);
    }
}

void AddSplitFiles(WindowModel& model, const std::vector<std::string>& files) {
    // One line is one entry: a name with a line break would turn into other files' names.
    for (const std::string& file : files) {
        if (file.find_first_of("\r\n") != std::string::npos) {
            throw UnsafeNameError("Der Dateiname enthält einen Zeilenumbruch: " + file);
        }
    }
    for (const std::string& file : files) {
        model.Memo4.Lines.Add(file);
    }
}

void Button9Click(WindowModel& model) {
    model.Memo4.Lines.Clear();
}

void Button10Click(WindowModel& model, Desktop& desktop) {
    const TextList& entries = model.Memo4.Lines;
    if (entries.Empty()) {
        return;
    }
    SplitRun run(model, desktop);
    const std::string& folder = model.SplitToolFolder;
    const size_t total = entries.Count();
    for (size_t i = 0; i < total; ++i) {
        const std::string file = entries[i];
        // The size text is the user's own and goes on as it stands.
        const std::string line = QuoteProgram(folder + "avisplit.exe") + " " + QuoteArgument(file) +
                                 " " + model.Edit11.Text + " -x -n -l";
        desktop.ReportProgress({"Split", i + 1, total, "splitting", file});
        desktop.ExecuteAndWait(line, folder, false, true);
    }
}

}  // namespace morvek
