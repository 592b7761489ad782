/*
 * Opens one script on Windows by starting a child that writes its answer to an inherited pipe. The
 * parent waits in short steps, emptying the pipe and calling back between them, until the child
 * ends or the time limit passes. The collected text is parsed only after the child has ended.
 */
#include <windows.h>

#include <stdexcept>
#include <vector>

#include "avisynth/child_process_win32.h"
#include "avisynth/script_opener.h"
#include "base/handle_win32.h"
#include "base/windows_error.h"
#include "runner/command_line.h"

namespace morvek {

namespace {

constexpr DWORD kCallbackIntervalMs = 40;

}  // namespace

bool AvisynthInstalled(const std::string& /*program*/) {
    char found[MAX_PATH];
    // Only whether something was found matters. For a path too long for the buffer the call
    // returns the size it needs, which is also above zero.
    return ::SearchPathA(nullptr, "AviSynth.dll", nullptr, MAX_PATH, found, nullptr) > 0;
}

std::string AvisynthMissingText(const std::string& /*program*/) {
    return "No AviSynth.dll was found beside Morvek, in the system's folders or on PATH. Install "
           "AviSynth (the 32-bit one that your plugins are made for), then try again.";
}

std::string AvisynthReader(const std::string& program) {
    return program.empty() ? ThisProgram() : program;
}

ScriptOpening OpenScriptInChild(const std::string& program, const std::string& scriptPath,
                                int limitSeconds, const std::function<void()>& whileWaiting) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
        throw std::runtime_error("AviSynth cannot be asked: " + LastWindowsErrorText());
    }
    // These own the two ends from here on, so both are closed if starting the child throws.
    Handle reader(readEnd);
    Handle writer(writeEnd);
    // Only the child's end is handed on.
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    // The child shows nothing: no window, no console, no error boxes of its own.
    HANDLE process = StartChild(program, std::string(kOpenScriptArgument) + " " +
                                             std::to_string(reinterpret_cast<uintptr_t>(writeEnd)) +
                                             " " + QuoteArgument(scriptPath));
    Handle processHandle(process);
    // The child holds the only writing end now: the pipe ends when the child does.
    writer.Close();

    ScriptOpening opening;
    std::string answer;
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(limitSeconds) * 1000;
    // The pipe is emptied in each round because its buffer is limited: a child with a long answer
    // would otherwise block on writing and run into the time limit.
    while (::WaitForSingleObject(process, kCallbackIntervalMs) == WAIT_TIMEOUT) {
        TakeAvailable(readEnd, answer, kMaxAvisynthAnswer);
        if (::GetTickCount64() >= deadline) {
            opening.Result = ScriptOpening::Outcome::TimedOut;
            opening.LimitSeconds = limitSeconds;
            if (!StopChild(process)) {
                opening.NotStopped =
                    NotStoppedText(ChildProgramName(program), ::GetProcessId(process));
            }
            return opening;
        }
        if (whileWaiting) {
            whileWaiting();
        }
    }
    // Takes what the child wrote between the last round and its end; a quick child may have its
    // whole answer here.
    TakeAvailable(readEnd, answer, kMaxAvisynthAnswer);
    opening = ReadAvisynthAnswer(answer);
    // The exit code is added only when no answer could be read, to show how the child ended.
    if (opening.Result == ScriptOpening::Outcome::NoAnswer) {
        DWORD exitCode = 0;
        ::GetExitCodeProcess(process, &exitCode);
        opening.ExitCode = exitCode;
    }
    return opening;
}

}  // namespace morvek
