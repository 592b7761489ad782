/*
 * Finds the program to run as a child, starts it, stops it and collects its output. StartChild
 * resolves the program through ChildProgramName, which falls back on ThisProgram, and returns the
 * process handle that StopChild takes. TakeAvailable keeps no state between calls, so it can be
 * called repeatedly on one growing answer.
 */
#include "avisynth/child_process_win32.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "base/windows_error.h"
#include "runner/command_line.h"
#include "runner/execute.h"

namespace morvek {

std::string ThisProgram() {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A path that does not fit comes back cut, with a length equal to the buffer's size, so
        // only a smaller length is whole. Otherwise the buffer doubles, from 260 to 520 and so on.
        if (length < path.size()) {
            return std::string(path.data(), length);
        }
        path.resize(path.size() * 2);
    }
}

std::string ChildProgramName(const std::string& program) {
    return program.empty() ? ThisProgram() : program;
}

HANDLE StartChild(const std::string& program, const std::string& arguments) {
    const std::string child = ChildProgramName(program);
    const std::string commandLine = QuoteProgram(child) + " " + arguments;
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(child.c_str(), line.data(), nullptr, nullptr, TRUE,
                          CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                          &process)) {
        throw std::runtime_error("AviSynth cannot be asked: " + child + ": " +
                                 LastWindowsErrorText());
    }
    ::CloseHandle(process.hThread);
    // The caller owns this handle and has to close it; StopChild does not.
    return process.hProcess;
}

bool StopChild(HANDLE process) {
    ::TerminateProcess(process, 1);
    return ::WaitForSingleObject(process, kKilledChildWaitMs) == WAIT_OBJECT_0;
}

void TakeAvailable(HANDLE pipe, std::string& answer, size_t limit) {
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
        // With a limit of 100, 90 bytes held and 30 read, room is 10 and 20 bytes are dropped. The
        // inner min keeps the unsigned subtraction from wrapping.
        const size_t room = limit - std::min(answer.size(), limit);
        answer.append(buffer, std::min<size_t>(read, room));
    }
}

}  // namespace morvek
