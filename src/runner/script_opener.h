#pragma once

#include <functional>
#include <string>

#include "runner/avisynth_answer.h"

namespace morvek {

// Windows only: the user's AviSynth opens a script in a child process, so that a plugin that
// crashes or hangs takes only the child with it. The child is a program (morvek.exe itself)
// started with kOpenScriptArgument, the decimal value of an inherited pipe handle to write its
// answer to (avisynth_answer.h), and the script's path.

inline constexpr const char* kOpenScriptArgument = "--open-script";
inline constexpr int kAvisynthLimitSeconds = 30;

// Whether LoadLibrary's search would find an AviSynth.dll for this program: its folder, the
// system's folders, the current folder and PATH. Loads nothing.
bool AvisynthInstalled();

// Starts `program` (empty: this program) as the child for `scriptPath` and waits for its answer,
// calling `whileWaiting` every few dozen milliseconds; a child that has not answered after
// `limitSeconds` is stopped (TimedOut). Throws std::runtime_error with the system's reason when
// the child cannot be started.
ScriptOpening OpenScriptInChild(const std::string& program, const std::string& scriptPath,
                                int limitSeconds, const std::function<void()>& whileWaiting);

// The child's side, in the child process: loads AviSynth.dll by the standard search, opens the
// script through AviSynth's C interface (Import, then the clip's video and audio information) and
// writes the answer to `answerHandle`. Its exit code.
int AnswerForScript(const std::string& answerHandle, const std::string& scriptPath);

}  // namespace morvek
