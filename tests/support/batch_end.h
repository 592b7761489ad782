#pragma once

#include <cstdint>
#include <string>

#include "batch/batch_list.h"

namespace morvek::test {

// What the message at the end of a batch says failed: the text between its line of counts and
// its list of entries not run; empty when nothing failed.
inline std::string FailuresOfBatch(const std::string& summary) {
    const size_t start = summary.find("\n\n");
    if (start == std::string::npos || summary.compare(start, 10, "\n\nNot run:") == 0) {
        return {};
    }
    const size_t end = summary.find("\n\nNot run:", start + 2);
    return summary.substr(start + 2,
                          end == std::string::npos ? std::string::npos : end - start - 2);
}

// An entry the check of the list opened: its audio is `samples` long at 48 kHz stereo, as the
// stand-in extractor writes it (48000 samples).
inline EntryFacts CheckedAudio(int64_t samples) {
    ClipFacts clip;
    clip.AudioRate = 48000;
    clip.AudioChannels = 2;
    clip.AudioSamples = samples;
    return {true, {}, clip};
}

}  // namespace morvek::test
