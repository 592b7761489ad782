#pragma once

#include <string>

#include "batch/batch_list.h"
#include "model/desktop.h"
#include "model/window_model.h"

namespace morvek {

// "Process file(s)" of the audio group: extraction, encoding, clean-up for every listed file.
// The listed scripts are checked first (batch/list_check.h); one without audio is not processed.
// Browse, Clear and the files dropped on the audio list: batch/batch_list.h.
void ProcessAudio(WindowModel& model, Desktop& desktop);

// The encoder's command line for one file: the program, then the words of the profile as the
// command-line rules read them, with %in and %out in each word replaced by the input and output
// names.
std::string EncoderCommandLine(const std::string& program, const std::string& profile,
                               const std::string& in, const std::string& out);

}  // namespace morvek
