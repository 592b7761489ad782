#include "batch/batch_list.h"

#include <utility>

namespace morvek {

namespace {

// Keeps a batch's start button disabled while the batch runs and gives it back, and tells the
// window that no batch step runs any more, however the batch ends.
class BatchRun {
  public:
    BatchRun(Button& button, Desktop& desktop) : button_(button), desktop_(desktop) {
        button_.Enabled = false;
    }
    ~BatchRun() {
        button_.Enabled = true;
        desktop_.ReportIdle();
    }
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

  private:
    Button& button_;
    Desktop& desktop_;
};

}  // namespace

BatchEntry::BatchEntry(const BatchList& list, size_t number, size_t total, std::string file,
                       Desktop& desktop, StartFailures& failures, EntryFacts facts)
    : list_(list),
      number_(number),
      total_(total),
      file_(std::move(file)),
      desktop_(desktop),
      failures_(failures),
      facts_(std::move(facts)) {}

void BatchEntry::Report(const std::string& step) {
    desktop_.ReportProgress({list_.Name, number_, total_, step, file_, std::nullopt, 0});
}

StartResult BatchEntry::Run(const std::string& program, const std::string& commandLine,
                            const std::string& folder, bool showMinimized) {
    StartResult started = desktop_.ExecuteAndWait(commandLine, folder, showMinimized, true);
    failures_.Add(program, file_, started);
    return started;
}

std::optional<std::string> BatchEntry::NameFor(const std::string& program, const std::string& path,
                                               FileUse use) {
    std::optional<std::string> name = NameForTool(program, path, use, desktop_);
    if (!name) {
        failures_.Add(program, file_, StartResult::Failed(NoNameForToolText(program, path)));
    }
    return name;
}

void BatchEntry::MadeNothing(const std::string& program, const std::string& what,
                             const StartResult& started) {
    failures_.AddMissingOutput(program, file_, what, started);
}

void ProcessList(const BatchList& list, WindowModel& model, Desktop& desktop,
                 const std::function<void(BatchEntry&)>& work,
                 const std::function<void()>& afterLast, const std::vector<EntryFacts>& facts) {
    const TextList& entries = (model.*list.Files).Lines;
    if (entries.Empty()) {
        return;
    }
    BatchRun run(model.*list.ProcessButton, desktop);
    StartFailures failures;
    const size_t total = entries.Count();
    // An entry is finished once begun; the user may stop the batch between entries.
    for (size_t i = 0; i < total && !(i > 0 && desktop.StopRequested()); ++i) {
        EntryFacts entryFacts = i < facts.size() ? facts[i] : EntryFacts{};
        if (!entryFacts.Run) {
            continue;
        }
        BatchEntry entry(list, i + 1, total, entries[i], desktop, failures, std::move(entryFacts));
        work(entry);
    }
    if (afterLast) {
        afterLast();
    }
    failures.Report(desktop);
}

}  // namespace morvek
