#include "batch/split.h"

#include <optional>

#include "base/path.h"
#include "batch/outputs.h"
#include "runner/command_line.h"

namespace morvek {

namespace {

// The name without folder and extension of a file as either system writes it: the splitter under
// Wine is given Windows names.
std::string PieceName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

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
        // The pieces are named after the entry, beside it or in the splitter's working folder; a
        // splitter given the entry's short name names them after that one.
        const FilesBefore pieces({ExtractFilePath(entry.File()), folder},
                                 {PieceName(entry.File()), PieceName(*file)});
        const StartResult started = entry.Run(splitter, line, folder, false);
        if (started && !pieces.NewNonEmpty({entry.File()})) {
            entry.MadeNothing(splitter, "made no piece", started);
        }
    });
}

}  // namespace morvek
