/*
 * Puts the counts of a finished batch, the reasons for its failures and the entries not run into
 * one text. The counts come from the summary alone; nothing here compares them with the failures.
 */
#include "batch/batch_summary.h"

#include <algorithm>

#include "base/text.h"

namespace morvek {

std::string BatchSummaryText(const BatchSummary& summary, const StartFailures& failures) {
    std::string text = summary.Batch + " batch ended after " + DurationText(summary.Seconds) +
                       ": " + std::to_string(summary.Done) + " done, " +
                       std::to_string(summary.Failed) + " failed, " +
                       std::to_string(summary.Skipped.size()) + " not run.";
    if (!failures.Empty()) {
        text += "\n\n" + failures.Text();
    }
    if (!summary.Skipped.empty()) {
        text += "\n\nNot run:";
        // Caps the lines, not the count in the first sentence: with 12 skipped and a limit of 10,
        // ten are named and "and 2 more" follows.
        const size_t shown = std::min(summary.Skipped.size(), StartFailures::kEntriesShown);
        for (size_t i = 0; i < shown; ++i) {
            text += "\n    " + summary.Skipped[i].File + " (" + summary.Skipped[i].Why + ")";
        }
        if (summary.Skipped.size() > shown) {
            text += "\n    and " + std::to_string(summary.Skipped.size() - shown) + " more";
        }
    }
    return text;
}

}  // namespace morvek
