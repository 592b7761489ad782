#pragma once

#include <string>

#include "model/desktop.h"

namespace morvek {

// Has DGIndex index `inputs` (one MPEG path, or several joined by commas) and writes the loader
// script `scriptPath`.
void GenerateAVS(const std::string& inputs, const std::string& scriptPath, Desktop& desktop);

// The path of a demuxed audio file that starts with `base`, or "Not_Found".
std::string FindDemuxedAudio(const std::string& base);

// The audio delay in milliseconds, as text, from the audio file's name.
std::string ParseAudioDelay(const std::string& audioPath);

}  // namespace morvek
