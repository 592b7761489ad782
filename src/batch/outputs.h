#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "avisynth/avisynth_answer.h"
#include "base/files.h"

namespace morvek {

// Why the WAV the extractor wrote at `wav` does not hold the script's audio; nothing when it does.
// The WAV must be a whole RIFF/WAVE file (batch/wav_file.h) with samples. Where `clip` gives the
// script's audio (rate and samples), the WAV must have its rate and channels, and as many samples
// per channel give or take one: the one sample an extractor may round away, or add, at the end.
std::optional<std::string> WavShortfall(const std::string& wav,
                                        const std::optional<ClipFacts>& clip);

// The files of some folders whose names start with one of some prefixes, as they were when it was
// made, so that what a program writes there afterwards can be told from what was there before.
class FilesBefore {
  public:
    FilesBefore(std::vector<std::string> folders, std::vector<std::string> prefixes);
    // Whether a file of these names was made or written again since, and holds anything. `except`
    // are names that do not count (the program's own input).
    bool NewNonEmpty(const std::vector<std::string>& except = {}) const;

  private:
    std::map<std::string, std::optional<FileVersion>> Now() const;

    std::vector<std::string> folders_;
    std::vector<std::string> prefixes_;
    std::map<std::string, std::optional<FileVersion>> before_;
};

}  // namespace morvek
