#include "batch/split.h"

#include <optional>

#include "base/path.h"
#include "batch/outputs.h"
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
        // The pieces are named after the entry, beside it or in the splitter's working folder.
        const FilesBefore pieces({ExtractFilePath(entry.File()), folder},
                                 ExtractFileName(ChangeFileExt(entry.File(), "")));
        const StartResult started = entry.Run(splitter, line, folder, false);
        if (started && !pieces.NewNonEmpty({entry.File()})) {
            entry.MadeNothing(splitter, "made no piece", started);
        }
    });
}

}  // namespace morvek
