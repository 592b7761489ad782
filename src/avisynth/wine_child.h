#pragma once

#include <functional>
#include <string>
#include <vector>

#include "avisynth/avisynth_answer.h"

namespace morvek {

// POSIX only: what the Linux parents of the AviSynth child (the check of a script, the preview)
// share about starting it through Wine and about a child that ended without an answer.

struct WineChildCommand {
    // The Wine loader, the child, `mode`, then the script's path as Wine shows it (Z:\...); by
    // its short name where the code page of Wine's locale cannot hold the name (the child reads
    // its arguments in it), which Wine opens as the same file.
    std::vector<std::string> Arguments;
    // Instead, when the script cannot be handed over (a name no Windows program can open, a
    // relative path, no drive for the root folder, no short name for a name the code page cannot
    // hold): why. The child is then not started (NotChecked).
    std::string NotChecked;
};

// `program` empty: the child beside this program. Asking Wine for a short name starts a program,
// meanwhile `whileWaiting` is called every few dozen milliseconds. Throws std::runtime_error when
// Wine is not installed.
WineChildCommand WineChildCommandFor(const std::string& program, const std::string& scriptPath,
                                     const std::vector<std::string>& mode,
                                     const std::function<void()>& whileWaiting);

// A child's wait status as an exit code: its own, or 128 + the signal that ended it.
unsigned long ExitCodeOf(int status);

// A child that ended before its answer could be read: NoWine32 when it wrote nothing and ended
// with success (a Wine without its 32-bit part "runs" a 32-bit program that way), else NoAnswer
// with how it ended.
ScriptOpening EndedWithoutAnswer(int status, bool wroteNothing);

}  // namespace morvek
