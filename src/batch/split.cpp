#include "batch/split.h"

#include <optional>

#include "runner/command_line.h"

namespace morvek {

void ProcessSplit(WindowModel& model, Desktop& desktop) {
    const std::string& folder = model.SplitToolFolder;
    const std::string splitter = folder + "avisplit.exe";
    ProcessList(kSplitList, model, desktop, [&](BatchEntry& entry) {
        const std::optional<std::string> file =
            entry.NameFor(splitter, entry.File(), FileUse::Reads);
        if (!file) {
            return;
        }
        // The size text is the user's own and goes on as it stands.
        const std::string line = QuoteProgram(splitter) + " " + QuoteArgument(*file) + " " +
                                 model.SplitSizeMB.Text + " -x -n -l";
        entry.Report("splitting");
        entry.Run(splitter, line, folder, false);
    });
}

}  // namespace morvek
