#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "avisynth/avisynth_answer.h"

namespace morvek {

// What OpenScriptsInChild (script_opener.h) asks of each platform's parent.

// The name by which the child opens `scriptPath` (on Linux as Wine shows it, by its short name
// where the code page cannot hold it), or instead why the script cannot be handed over. Throws
// std::runtime_error when the child cannot be started at all (no Wine).
struct ChildScriptPath {
    std::string Path;
    std::string NotChecked;
};
ChildScriptPath ScriptPathForChild(const std::string& program, const std::string& scriptPath,
                                   const std::function<void()>& whileWaiting);

// Starts one child for `paths` (as ScriptPathForChild gives them) and hands each answer to
// `answered` as it comes, in order; the limit holds for each script from the answer before it.
// Nothing once every script was answered; else the opening of the first one the child did not
// answer for (TimedOut, NoAnswer, NoWine32), and the child is gone. Throws std::runtime_error with
// the system's reason when the child cannot be started.
std::optional<ScriptOpening> OpenScriptsInOneChild(
    const std::string& program, std::span<const std::string> paths, int limitSeconds,
    const std::function<void()>& whileWaiting, const std::function<void(ScriptOpening)>& answered);

}  // namespace morvek
