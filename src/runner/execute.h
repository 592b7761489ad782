#pragma once

#include <functional>
#include <string>

namespace morvek {

// How long a child that was killed (the AviSynth check's, the preview's) is waited for before it is
// left as it is: one stuck in the kernel, on a network share that is gone, ends only when the
// system lets it, and the window must not freeze meanwhile.
inline constexpr int kKilledChildWaitMs = 3000;

// Whether a process was created, and if not, why, in words a user can act on ("not found",
// "not executable", "not a program this system can run", "a Windows program; install Wine to run
// it", ...).
struct StartResult {
    bool Started = false;
    std::string Reason;  // empty when started
    // Started through the Wine loader as a 32-bit Windows program: a Wine without its 32-bit part
    // "starts" such a program, runs nothing and ends with success, so only the missing output of
    // the program shows that it did not run.
    bool Wine32Bit = false;

    explicit operator bool() const { return Started; }
    static StartResult Ok() { return {true, {}, false}; }
    static StartResult Failed(std::string reason) { return {false, std::move(reason), false}; }
};

// Starts one process from a whole command line, program path first. The line is split into
// arguments by the rules the outside programs read it with (command_line.h); the program is
// started directly, never through a shell, with the caller's environment and no inherited
// descriptors beyond the standard three, in `currentDir`. A Windows program (runner/wine.h) that
// the system cannot start by itself is started through the Wine loader with the same arguments
// and working folder; Wine shows the Unix folders as drive Z:, so paths pass unchanged.
// `showMinimized` has no meaning for a POSIX process and is ignored, under Wine too: its loader
// has no show state to give. With `wait`, returns only after the process (under Wine, the
// loader, which ends with the program) has ended, calling `whileWaiting` every few dozen
// milliseconds meanwhile (the window repaints through it). Returns whether the process was
// created, with the reason when it was not; its exit code is not looked at.
//
// On Windows the whole line goes to CreateProcessA unchanged (the program reads it itself), with
// no inherited handles and the caller's environment; `showMinimized` starts the window minimised
// and not activated, and waiting lasts until the program takes input and then until it has ended.
StartResult ExecuteAndWait(const std::string& commandLine, const std::string& currentDir,
                           bool showMinimized, bool wait,
                           const std::function<void()>& whileWaiting = {});

}  // namespace morvek
