#include "batch/split.h"

#include "runner/command_line.h"

namespace morvek {

void ProcessSplit(WindowModel& model, Desktop& desktop) {
    const std::string& folder = model.SplitToolFolder;
    const std::string splitter = folder + "avisplit.exe";
    ProcessList(kSplitList, model, desktop, [&](BatchEntry& entry) {
        // The size text is the user's own and goes on as it stands.
        const std::string line = QuoteProgram(splitter) + " " + QuoteArgument(entry.File()) + " " +
                                 model.SplitSizeMB.Text + " -x -n -l";
        entry.Report("splitting");
        entry.Run(splitter, line, folder, false);
    });
}

}  // namespace morvek
