#pragma once

#include <string>

#include "avisynth/avisynth_answer.h"
#include "model/desktop.h"

namespace morvek {

// The clip as the caption shows it, in plain ASCII so that every code page holds it:
// "1500 frames (1:00), 700x560 YUY2, 25 fps, audio 48 kHz stereo".
std::string ClipFactsText(const ClipFacts& clip);

// After a script was written: when the user's AviSynth is installed, it opens the script as a
// video program would, and the user learns what came out: the clip's facts in the window's caption
// ("movie.AVS: 1500 frames ..."), or one message box naming the script and AviSynth's own error
// (or that it did not answer in time). The script stays written either way. Without AviSynth
// nothing happens: no message, no wait.
void OpenWrittenScript(const std::string& path, Desktop& desktop);

}  // namespace morvek
