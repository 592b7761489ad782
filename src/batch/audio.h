#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/batch_list.h"
#include "model/desktop.h"
#include "model/window_model.h"

namespace morvek {

// "Process file(s)" of the audio group: extraction, encoding, clean-up for every listed file.
// The listed scripts are checked first (batch/list_check.h); one without audio is not processed.
// Browse, Clear and the files dropped on the audio list: batch/batch_list.h.
void ProcessAudio(WindowModel& model, Desktop& desktop);
// The same over what a check of the list found (ProcessList): the clip of an entry, where known,
// gives the length its WAV must have.
void ProcessAudioEntries(WindowModel& model, Desktop& desktop,
                         const std::vector<EntryFacts>& facts);

// The extension of the encoder's output as the profile shows it: the first word in which "%out"
// is followed by a dot and letters or digits up to the word's end ("%out.mp3", "-o=%out.ac3").
// Nothing when no word does (the encoder then picks the name).
std::optional<std::string> ProfileOutputExtension(const std::string& profile);

// The encoder's command line for one file: the program, then the words of the profile as the
// command-line rules read them, with %in and %out in each word replaced by the input and output
// names.
std::string EncoderCommandLine(const std::string& program, const std::string& profile,
                               const std::string& in, const std::string& out);

}  // namespace morvek
