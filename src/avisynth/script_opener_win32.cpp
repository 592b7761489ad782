#include <windows.h>

#include <stdexcept>
#include <vector>

#include "avisynth/script_opener.h"
#include "base/handle_win32.h"
#include "base/windows_error.h"
#include "runner/command_line.h"

namespace morvek {

namespace {

constexpr DWORD kCallbackIntervalMs = 40;

std::string ThisProgram() {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            return std::string(path.data(), length);
        }
        path.resize(path.size() * 2);
    }
}

// Takes what the child has written so far without waiting for more; keeps at most
// kMaxAvisynthAnswer bytes and reads (and drops) the rest, so that the child never blocks on a
// full pipe.
void TakeAvailable(HANDLE pipe, std::string& answer) {
    for (;;) {
        DWORD available = 0;
        if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available == 0) {
            return;
        }
        char buffer[4096];
        DWORD read = 0;
        if (!::ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &read, nullptr) ||
            read == 0) {
            return;
        }
        const size_t room = kMaxAvisynthAnswer - std::min(answer.size(), kMaxAvisynthAnswer);
        answer.append(buffer, std::min<size_t>(read, room));
    }
}

}  // namespace

bool AvisynthInstalled(const std::string& /*program*/) {
    char found[MAX_PATH];
    return ::SearchPathA(nullptr, "AviSynth.dll", nullptr, MAX_PATH, found, nullptr) > 0;
}

std::string AvisynthMissingText(const std::string& /*program*/) {
    return "No AviSynth.dll was found beside Morvek, in the system's folders or on PATH. Install "
           "AviSynth (the 32-bit one that your plugins are made for), then try again.";
}

ScriptOpening OpenScriptInChild(const std::string& program, const std::string& scriptPath,
                                int limitSeconds, const std::function<void()>& whileWaiting) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
        throw std::runtime_error("AviSynth cannot be asked: " + LastWindowsErrorText());
    }
    Handle reader(readEnd);
    Handle writer(writeEnd);
    // Only the child's end is handed on.
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    const std::string child = program.empty() ? ThisProgram() : program;
    const std::string commandLine = QuoteProgram(child) + " " + kOpenScriptArgument + " " +
                                    std::to_string(reinterpret_cast<uintptr_t>(writeEnd)) + " " +
                                    QuoteArgument(scriptPath);
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The child shows nothing: no window, no console, no error boxes of its own.
    if (!::CreateProcessA(child.c_str(), line.data(), nullptr, nullptr, TRUE,
                          CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                          &process)) {
        throw std::runtime_error("AviSynth cannot be asked: " + child + ": " +
                                 LastWindowsErrorText());
    }
    Handle processHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    // The child holds the only writing end now: the pipe ends when the child does.
    writer.Close();

    ScriptOpening opening;
    std::string answer;
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(limitSeconds) * 1000;
    while (::WaitForSingleObject(process.hProcess, kCallbackIntervalMs) == WAIT_TIMEOUT) {
        TakeAvailable(readEnd, answer);
        if (::GetTickCount64() >= deadline) {
            ::TerminateProcess(process.hProcess, 1);
            ::WaitForSingleObject(process.hProcess, INFINITE);
            opening.Result = ScriptOpening::Outcome::TimedOut;
            opening.LimitSeconds = limitSeconds;
            return opening;
        }
        if (whileWaiting) {
            whileWaiting();
        }
    }
    TakeAvailable(readEnd, answer);
    opening = ReadAvisynthAnswer(answer);
    if (opening.Result == ScriptOpening::Outcome::NoAnswer) {
        DWORD exitCode = 0;
        ::GetExitCodeProcess(process.hProcess, &exitCode);
        opening.ExitCode = exitCode;
    }
    return opening;
}

}  // namespace morvek
