#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace morvek {

// POSIX only: a program whose answer is what it writes to its standard output (Wine's winepath,
// the child that asks the user's AviSynth).
struct ChildOutput {
    bool TimedOut = false;  // stopped at the limit
    int Status = 0;         // as waitpid gives it
    std::string Output;     // at most the bytes asked for; the rest was read and dropped
};

// Runs `arguments` (the program's path first) with standard input and error on /dev/null and
// nothing else open, reading its standard output; calls `whileWaiting` every few dozen
// milliseconds, and kills the program after `limitMs`. Once the program has ended, only what is
// already in the pipe is read: a process it left behind may hold the pipe open. Throws
// std::runtime_error with the system's reason when the program cannot be started.
ChildOutput RunForOutput(std::vector<std::string> arguments, int64_t limitMs, size_t maxOutput,
                         const std::function<void()>& whileWaiting);

}  // namespace morvek
