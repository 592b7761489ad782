/*
 * Projects the time a batch still needs from the time it has taken, by audio length where it can
 * and by average otherwise.
 */
#include "batch/estimate.h"

#include <cmath>

namespace morvek {

std::optional<int64_t> EstimateSecondsLeft(double secondsTaken,
                                           const std::vector<std::optional<double>>& finished,
                                           const std::vector<std::optional<double>>& left) {
    if (finished.empty()) {
        return std::nullopt;
    }
    const double perEntry = secondsTaken / static_cast<double>(finished.size());
    double audioDone = 0;
    bool byLength = true;
    for (const std::optional<double>& length : finished) {
        byLength = byLength && length.has_value();
        audioDone += length.value_or(0);
    }
    // One finished entry of unknown length rules out the pace, as its time is in secondsTaken but
    // its audio is not in audioDone. The test for zero also guards the division below.
    byLength = byLength && audioDone > 0;
    double seconds = 0;
    for (const std::optional<double>& length : left) {
        // With 60 s taken for 100 s and 200 s of audio, an entry of 50 s adds 50 * 60 / 300 = 10 s
        // and one of unknown length adds 60 / 2 = 30 s.
        seconds += byLength && length ? *length * secondsTaken / audioDone : perEntry;
    }
    return static_cast<int64_t>(std::llround(seconds));
}

}  // namespace morvek
