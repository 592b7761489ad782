#include <windows.h>

#include <vector>

#include "base/windows_error.h"
#include "runner/command_line.h"
#include "runner/execute.h"

namespace morvek {

namespace {

constexpr DWORD kCallbackIntervalMs = 40;

// The system's reason for a failed start, in the same words as on every other platform.
std::string StartFailureReason(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return "not found";
        case ERROR_ACCESS_DENIED:
            return "not executable";
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_BAD_FORMAT:
        case ERROR_EXE_MACHINE_TYPE_MISMATCH:
        case ERROR_INVALID_EXE_SIGNATURE:
        case ERROR_EXE_MARKED_INVALID:
            return "not a program this system can run";
        case ERROR_DIRECTORY:
            return "working folder not found";
        default:
            return WindowsErrorText(error);
    }
}

// Waits until the program takes input (a program without a window does at once), then until it
// has ended, calling `whileWaiting` every few dozen milliseconds meanwhile.
void WaitWithCallback(HANDLE process, const std::function<void()>& whileWaiting) {
    for (;;) {
        const DWORD idle = ::WaitForInputIdle(process, kCallbackIntervalMs);
        if (idle != WAIT_TIMEOUT || ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0) {
            break;
        }
        whileWaiting();
    }
    while (::WaitForSingleObject(process, kCallbackIntervalMs) == WAIT_TIMEOUT) {
        whileWaiting();
    }
}

}  // namespace

StartResult ExecuteAndWait(const std::string& commandLine, const std::string& currentDir,
                           bool showMinimized, bool wait,
                           const std::function<void()>& whileWaiting) {
    const std::vector<std::string> arguments = SplitCommandLine(commandLine);
    if (arguments.empty() || arguments[0].empty()) {
        return StartResult::Failed("no program named");
    }
    if (!currentDir.empty()) {
        const DWORD attributes = ::GetFileAttributesA(currentDir.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            return StartResult::Failed("working folder not found");
        }
    }

    // The record's size is the size of the record of this build: 68 bytes in a 32-bit program,
    // 104 in a 64-bit one.
    static_assert(sizeof(STARTUPINFOA) == (sizeof(void*) == 4 ? 68 : 104));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_FORCEONFEEDBACK;
    startup.wShowWindow = showMinimized ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    // CreateProcessA may write into the line it is given; it gets a copy of the caller's line.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                          nullptr, currentDir.empty() ? nullptr : currentDir.c_str(), &startup,
                          &process)) {
        return StartResult::Failed(StartFailureReason(::GetLastError()));
    }
    ::CloseHandle(process.hThread);
    if (wait) {
        if (whileWaiting) {
            WaitWithCallback(process.hProcess, whileWaiting);
        } else {
            ::WaitForInputIdle(process.hProcess, INFINITE);
            ::WaitForSingleObject(process.hProcess, INFINITE);
        }
    }
    ::CloseHandle(process.hProcess);
    return StartResult::Ok();
}

}  // namespace morvek
