#include "batch/batch_list.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "batch/batch_summary.h"
#include "batch/estimate.h"
#include "model/program_name.h"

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

// The entry's audio length in seconds, where the check of the list learned it.
std::optional<double> AudioSeconds(const EntryFacts& facts) {
    if (!facts.Clip || facts.Clip->AudioRate <= 0 || facts.Clip->AudioSamples <= 0) {
        return std::nullopt;
    }
    return static_cast<double>(facts.Clip->AudioSamples) /
           static_cast<double>(facts.Clip->AudioRate);
}

double SecondsBetween(Desktop::TimePoint from, Desktop::TimePoint to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

BatchEntry::BatchEntry(const BatchList& list, size_t number, size_t total, std::string file,
                       Desktop& desktop, StartFailures& failures, EntryFacts facts,
                       BatchStanding standing)
    : list_(list),
      number_(number),
      total_(total),
      file_(std::move(file)),
      desktop_(desktop),
      failures_(failures),
      facts_(std::move(facts)),
      standing_(standing),
      began_(desktop.Now()) {}

void BatchEntry::Report(const std::string& step) {
    Progress progress{list_.Name,
                      number_,
                      total_,
                      step,
                      file_,
                      std::nullopt,
                      standing_.Failed + (failed_ ? 1 : 0)};
    if (standing_.SecondsLeft) {
        // The estimate falls while the entry runs, down to what the entries after it need at most.
        const auto spent = static_cast<int64_t>(SecondsBetween(began_, desktop_.Now()));
        progress.SecondsLeft = std::max<int64_t>(0, *standing_.SecondsLeft - spent);
    }
    desktop_.ReportProgress(progress);
}

StartResult BatchEntry::Run(const std::string& program, const std::string& commandLine,
                            const std::string& folder, bool showMinimized) {
    StartResult started = desktop_.ExecuteAndWait(commandLine, folder, showMinimized, true);
    failures_.Add(program, file_, started);
    failed_ = failed_ || !started;
    return started;
}

std::optional<std::string> BatchEntry::NameFor(const std::string& program, const std::string& path,
                                               FileUse use) {
    std::optional<std::string> name = NameForTool(program, path, use, desktop_);
    if (!name) {
        failures_.Add(program, file_, StartResult::Failed(NoNameForToolText(program, path)));
        failed_ = true;
    }
    return name;
}

void BatchEntry::MadeNothing(const std::string& program, const std::string& what,
                             const StartResult& started) {
    failures_.AddMissingOutput(program, file_, what, started);
    failed_ = true;
}

void ProcessList(const BatchList& list, WindowModel& model, Desktop& desktop,
                 const std::function<void(BatchEntry&)>& work,
                 const std::function<void()>& afterLast, const std::vector<EntryFacts>& facts) {
    TextList& entries = (model.*list.Files).Lines;
    if (entries.Empty()) {
        return;
    }
    const Desktop::TimePoint start = desktop.Now();
    BatchSummary summary{list.Name, 0, 0, {}, 0};
    std::vector<bool> done(entries.Count(), false);
    StartFailures failures;
    {
        BatchRun run(model.*list.ProcessButton, desktop);
        const size_t total = entries.Count();
        std::vector<std::optional<double>> finished;
        std::vector<std::optional<double>> left;
        for (size_t i = 0; i < total; ++i) {
            if (i >= facts.size() || facts[i].Run) {
                left.push_back(i < facts.size() ? AudioSeconds(facts[i]) : std::nullopt);
            }
        }
        // An entry is finished once begun; the user may stop the batch between entries.
        bool stopped = false;
        for (size_t i = 0; i < total; ++i) {
            EntryFacts entryFacts = i < facts.size() ? facts[i] : EntryFacts{};
            if (!entryFacts.Run) {
                summary.Skipped.push_back({entries[i], entryFacts.WhyNot});
                continue;
            }
            stopped = stopped || (!finished.empty() && desktop.StopRequested());
            if (stopped) {
                summary.Skipped.push_back({entries[i], kStoppedBefore});
                continue;
            }
            const BatchStanding standing{
                EstimateSecondsLeft(SecondsBetween(start, desktop.Now()), finished, left),
                summary.Failed};
            finished.push_back(left.front());
            left.erase(left.begin());
            BatchEntry entry(list, i + 1, total, entries[i], desktop, failures,
                             std::move(entryFacts), standing);
            work(entry);
            if (entry.Failed()) {
                ++summary.Failed;
            } else {
                ++summary.Done;
                done[i] = true;
            }
        }
        if (afterLast) {
            afterLast();
        }
        // What is left is what "Process file(s)" should try again.
        const std::vector<std::string> listed = entries.Lines();
        entries.Clear();
        for (size_t i = 0; i < total; ++i) {
            if (!done[i]) {
                entries.Append(listed[i]);
            }
        }
        summary.Seconds = static_cast<int64_t>(SecondsBetween(start, desktop.Now()));
    }
    // Shown once the batch is over for the window too: its caption no longer names a step or the
    // time left, and the task bar shows no progress.
    desktop.RequestAttention();
    desktop.ShowMessage(kProgramName, BatchSummaryText(summary, failures));
}

}  // namespace morvek
