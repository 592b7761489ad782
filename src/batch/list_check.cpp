/*
 * Sorts the entries of a batch list into those to run and those not to, before the batch starts.
 * Scripts that exist go to AviSynth in one call, and the answers are written back to the facts of
 * the entries they came from. The reasons found are then gathered into one message, and the user's
 * answer decides whether the facts or nothing is returned. The list itself is left as it is.
 */
#include "batch/list_check.h"

#include "base/files.h"
#include "base/path.h"
#include "base/text.h"
#include "model/program_name.h"
#include "script/script_check.h"

namespace morvek {

namespace {

bool IsScript(const std::string& file) {
    return AnsiUpperCase(ExtractFileExt(file)) == ".AVS";
}

std::string FilesText(size_t count) {
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

}  // namespace

std::optional<std::vector<EntryFacts>> CheckListedScripts(
    const BatchList& list, const WindowModel& model, Desktop& desktop,
    const std::function<std::string(const ClipFacts&)>& unfit) {
    const TextList& entries = (model.*list.Files).Lines;
    std::vector<EntryFacts> facts(entries.Count());
    // Returns facts as they are by default, with Run true and no clip. An empty list thus gives an
    // empty vector, not the nothing that calls the batch off.
    if (entries.Empty() || !desktop.HasAvisynth()) {
        return facts;
    }
    // The scripts to ask AviSynth about, by their entry; a missing one needs no asking.
    std::vector<size_t> asked;
    // Runs parallel to asked: paths[k] belongs to the entry asked[k], so the two must be added to
    // together.
    std::vector<std::string> paths;
    for (size_t i = 0; i < entries.Count(); ++i) {
        if (!IsScript(entries[i])) {
            continue;
        }
        // The child, started elsewhere, is given the whole path.
        const std::string path = AbsolutePath(entries[i]);
        if (!FileExists(path)) {
            facts[i] = {false, "The file does not exist.", std::nullopt};
            continue;
        }
        asked.push_back(i);
        paths.push_back(path);
    }
    if (!paths.empty()) {
        const auto report = [&](size_t checked) {
            // The caption names the script being waited for, so the count is one ahead of those
            // checked. After the last answer it is held at the last script: for three scripts the
            // entry shown goes 1, 2, 3, 3. These numbers count the scripts asked about, not the
            // entries of the list.
            const size_t next = std::min(checked, paths.size() - 1);
            Progress progress;
            progress.Batch = list.Name;
            progress.Entry = next + 1;
            progress.Total = paths.size();
            progress.Step = "checking";
            progress.File = paths[next];
            desktop.ReportProgress(progress);
        };
        report(0);
        size_t checked = 0;
        const std::vector<ScriptOpening> openings =
            desktop.OpenScripts(paths, [&](size_t, const ScriptOpening&) { report(++checked); });
        desktop.ReportIdle();
        // Pairs the answers with the entries by position. An entry without an answer keeps its
        // default facts and runs.
        for (size_t k = 0; k < openings.size() && k < asked.size(); ++k) {
            const ScriptOpening& opening = openings[k];
            EntryFacts& entry = facts[asked[k]];
            switch (opening.Result) {
                case ScriptOpening::Outcome::Opened:
                    entry.Clip = opening.Clip;
                    // The test is needed because calling an empty std::function throws. The clip
                    // is kept even when it is found unfit.
                    entry.WhyNot = unfit ? unfit(opening.Clip) : std::string();
                    break;
                case ScriptOpening::Outcome::Refused:
                    entry.WhyNot = "AviSynth cannot open it:\n" + opening.Error;
                    break;
                case ScriptOpening::Outcome::TimedOut:
                case ScriptOpening::Outcome::NoAnswer:
                    entry.WhyNot = WhyNotOpened(opening);
                    break;
                default:
                    // Not asked after all (no AviSynth of this program's, a name the child cannot
                    // be given, a Wine without its 32-bit part): run as without the check.
                    break;
            }
            // The reason alone decides: an outcome that leaves WhyNot empty lets the entry run.
            entry.Run = entry.WhyNot.empty();
        }
    }

    std::string problems;
    size_t others = 0;
    for (size_t i = 0; i < entries.Count(); ++i) {
        if (facts[i].Run) {
            ++others;
        } else {
            problems += entries[i] + "\n" + facts[i].WhyNot + "\n\n";
        }
    }
    if (problems.empty()) {
        return facts;
    }
    // Without an entry left to run there is nothing to ask, so this is a plain message. The substr
    // drops the blank line that ends the last problem; the question below needs it as a gap before
    // its last sentence.
    if (others == 0) {
        desktop.ShowMessage(kProgramName, "None of the files can be processed:\n\n" +
                                              problems.substr(0, problems.size() - 2));
        return std::nullopt;
    }
    if (!desktop.AskYesNo(kProgramName, "These files cannot be processed:\n\n" + problems +
                                            "Process the other " + FilesText(others) + "?")) {
        return std::nullopt;
    }
    return facts;
}

}  // namespace morvek
