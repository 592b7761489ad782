#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/start_failures.h"

namespace morvek {

// How each entry of a batch came out, for the one box at its end.
struct BatchSummary {
    struct NotRun {
        std::string File;
        std::string Why;  // the check's reason, or that the batch was stopped before it
    };
    std::string Batch;  // "Audio", "Split"
    size_t Done = 0;    // every tool ran and made its file
    size_t Failed = 0;  // the failures hold why
    std::vector<NotRun> Skipped;
    int64_t Seconds = 0;
};

// "Audio batch ended after 0:41: 3 done, 1 failed, 2 not run.", then the failures as
// StartFailures::Text says them, then "Not run:" and each entry not run with why (at most
// StartFailures::kEntriesShown, then how many more).
std::string BatchSummaryText(const BatchSummary& summary, const StartFailures& failures);

// Why an entry the user stopped the batch before was not run.
inline constexpr const char* kStoppedBefore = "the batch was stopped before it";

}  // namespace morvek
