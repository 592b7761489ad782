#pragma once

#include <cstdint>
#include <string>

#include "avisynth/avisynth_answer.h"
#include "model/desktop.h"
#include "model/window_model.h"

namespace morvek {

// The clip as the caption shows it, in plain ASCII so that every code page holds it:
// "1500 frames (1:00), 700x560 YUY2, 25 fps, audio 48 kHz stereo".
std::string ClipFactsText(const ClipFacts& clip);

// Why AviSynth gave no clip of a script, in the words its boxes use: AviSynth's own error text
// (Refused), that it did not answer within the limit (TimedOut), how its child ended (NoAnswer),
// or what to do (NoWine32). Empty for the other outcomes.
std::string WhyNotOpened(const ScriptOpening& opening);

// After a script was written: when the user's AviSynth is installed, it opens the script as a
// video program would, and the user learns what came out: the clip's facts in the window's caption
// ("movie.AVS: 1500 frames ..."), or one message box naming the script and AviSynth's own error
// (or that it did not answer in time). The script stays written either way. Without AviSynth
// nothing happens: no message, no wait.
// After a successful check the caption ends with kPreviewHint, so that users find the preview.
// Whatever the check says, a preview showing this script shows it anew.
void OpenWrittenScript(const std::string& path, Desktop& desktop);

inline constexpr const char* kPreviewHint = " - F5: preview";
// F5, as Windows numbers the key; the key preview gets it without Shift, Ctrl or Alt.
inline constexpr uint16_t kPreviewKeyCode = 0x74;

// F5: the preview of the script named in the script field, the frames as the user's AviSynth
// makes them. Without a name, without the script or without AviSynth, one box says what to do.
void PreviewScript(WindowModel& model, Desktop& desktop);

}  // namespace morvek
