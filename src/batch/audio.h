#pragma once

#include <string>
#include <vector>

#include "model/desktop.h"
#include "model/window_model.h"

namespace morvek {

// "Browse" of the audio group: adds the files chosen in AudioDialog to the audio list.
void BrowseAudio(WindowModel& model, Desktop& desktop);
// Adds files to the end of the audio list (Browse, and files dropped on the list).
void AddAudioFiles(WindowModel& model, const std::vector<std::string>& files);
// "Clear" of the audio group.
void ClearAudio(WindowModel& model);
// "Process file(s)" of the audio group: extraction, encoding, clean-up for every listed file.
void ProcessAudio(WindowModel& model, Desktop& desktop);

// The encoder's command line for one file: the program, then the words of the profile as the
// command-line rules read them, with %in and %out in each word replaced by the input and output
// names.
std::string EncoderCommandLine(const std::string& program, const std::string& profile,
                               const std::string& in, const std::string& out);

}  // namespace morvek
