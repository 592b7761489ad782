#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace morvek {

// The seconds a batch's entries still need, from the `secondsTaken` by the entries finished so
// far. Where the audio length (in seconds) of every finished entry is known, time goes by audio
// length: each entry left takes its own length at the finished entries' pace, and one without a
// length the finished entries' average time. Otherwise every entry left takes that average.
// Nothing before an entry has finished.
std::optional<int64_t> EstimateSecondsLeft(double secondsTaken,
                                           const std::vector<std::optional<double>>& finished,
                                           const std::vector<std::optional<double>>& left);

}  // namespace morvek
