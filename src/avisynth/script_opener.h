#pragma once

#include <functional>
#include <string>
#include <vector>

#include "avisynth/avisynth_answer.h"

namespace morvek {

// The user's AviSynth opens a script in a child process, so that a plugin that crashes or hangs
// takes only the child with it. The child is a Windows program started with kOpenScriptArgument,
// where to write its answer (avisynth_answer.h) and the script's path. On Windows it is
// morvek.exe itself, and the answer goes to an inherited pipe handle given by its decimal value.
// On Linux the user's AviSynth is a Windows DLL in their Wine prefix: the child is the small
// 32-bit Windows program kAvisynthChild beside this program, started through Wine, and the answer
// comes on its standard output ("-").

inline constexpr const char* kOpenScriptArgument = "--open-script";
// The child for a list of scripts: kOpenScriptsArgument, where to write its answers, where to read
// the list (kAnswerOnStandardOutput: its standard output and input; on Windows inherited pipe
// handles). The list is the scripts' paths, one a line, as the child opens them; the child reads
// it to its end, then answers for each script as soon as it is opened, as a record of
// frame_stream.h ("opening <bytes>" and the answer).
inline constexpr const char* kOpenScriptsArgument = "--open-scripts";
inline constexpr const char* kAnswerOnStandardOutput = "-";
inline constexpr const char* kAvisynthChild = "morvek-avisynth.exe";
inline constexpr int kAvisynthLimitSeconds = 30;

// Whether the child would find an AviSynth.dll; a quick look that starts and loads nothing. On
// Windows: LoadLibrary's search for this program (its folder, the system's folders, the current
// folder and PATH). On Linux: Wine on PATH, the child `program` (empty: the one beside this
// program), and an AviSynth.dll where Wine's loader looks for the child's: the child's folder, or
// the system folder of the 32-bit programs of the Wine prefix (WINEPREFIX, else ~/.wine), which
// must exist already.
bool AvisynthInstalled(const std::string& program = {});
// When AvisynthInstalled is false: where the user's AviSynth is looked for, and what to do.
std::string AvisynthMissingText(const std::string& program = {});

// The program in which the user's AviSynth reads scripts: `program`, or when that is empty the
// child beside this program on Linux, this program on Windows.
std::string AvisynthReader(const std::string& program = {});

// Starts `program` (empty: this program on Windows, the child beside it on Linux) as the child for
// `scriptPath` and waits for its answer, calling `whileWaiting` every few dozen milliseconds; a
// child that has not answered after `limitSeconds` is stopped (TimedOut). Throws
// std::runtime_error with the system's reason when the child cannot be started.
ScriptOpening OpenScriptInChild(const std::string& program, const std::string& scriptPath,
                                int limitSeconds, const std::function<void()>& whileWaiting);

// Opens every script of `scriptPaths` as OpenScriptInChild does, but one child for the list: its
// answers are read as they come, and `answered` is told each script's number in the list and
// opening (in the list's order). The limit holds for each script: one that hangs is stopped
// (TimedOut), one that crashes the child ends it (NoAnswer), and a new child goes on with the
// scripts after it. Throws std::runtime_error with the system's reason when no child can be
// started.
std::vector<ScriptOpening> OpenScriptsInChild(
    const std::string& program, const std::vector<std::string>& scriptPaths, int limitSeconds,
    const std::function<void()>& whileWaiting,
    const std::function<void(size_t, const ScriptOpening&)>& answered);

// The child's side, in the child process: loads AviSynth.dll by the standard search, opens the
// script through AviSynth's C interface (Import, then the clip's video and audio information) and
// writes the answer to `answerHandle` (kAnswerOnStandardOutput: its standard output). Its exit
// code.
int AnswerForScript(const std::string& answerHandle, const std::string& scriptPath);
// The same for a list of scripts read from `listHandle`, each answered as a record.
int AnswerForScripts(const std::string& answerHandle, const std::string& listHandle);

}  // namespace morvek
