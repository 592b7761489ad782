#pragma once

#include <windows.h>

#include <string>

namespace morvek {

// What the parents of AviSynth's children on Windows share: the program they start (this one),
// how they start it, and how they take what it wrote without waiting for more.

// The full path of the running program.
std::string ThisProgram();

// Starts `program` (empty: this program) with `arguments` after its quoted name, handing on the
// inheritable handles, with no window, no console and no error boxes of its own. The process's
// handle; throws std::runtime_error with the system's reason when it cannot be started.
HANDLE StartChild(const std::string& program, const std::string& arguments);

// Terminates the child `process` and waits for its end at most kKilledChildWaitMs
// (runner/execute.h). False when it had not ended by then: it is left as it is.
bool StopChild(HANDLE process);

// The child's program as the window names it: `program`, or this program when empty.
std::string ChildProgramName(const std::string& program);

// Takes what the child has written to `pipe` so far without waiting for more; keeps `answer` at
// most `limit` bytes long and reads (and drops) the rest, so that the child never blocks on a full
// pipe.
void TakeAvailable(HANDLE pipe, std::string& answer, size_t limit);

}  // namespace morvek
