#pragma once

#include <functional>
#include <string>

namespace morvek {

// Starts one process from a whole command line, program path first. The line is split into
// arguments by the rules the outside programs read it with (command_line.h); the program is
// started directly, never through a shell, with the caller's environment and no inherited
// descriptors beyond the standard three, in `currentDir`. `showMinimized` has no meaning for a
// POSIX process and is ignored. With `wait`, returns only after the process has ended, calling
// `whileWaiting` every few dozen milliseconds meanwhile (the window repaints through it).
// Returns whether the process was created; its exit code is not looked at.
bool ExecuteAndWait(const std::string& commandLine, const std::string& currentDir,
                    bool showMinimized, bool wait, const std::function<void()>& whileWaiting = {});

}  // namespace morvek
