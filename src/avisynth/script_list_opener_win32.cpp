/*
 * Has one child process open a list of scripts on Windows and hands on the answers as they come.
 * Two pipes join the processes: the list goes out whole and is closed, then a polling loop reads
 * records back, each one restarting the time limit. The result is empty when every script was
 * answered; otherwise it is the outcome of the first script without an answer, and
 * OpenScriptsInChild starts a new child for those after it.
 */
#include <windows.h>

#include <stdexcept>

#include "avisynth/child_process_win32.h"
#include "avisynth/frame_stream.h"
#include "avisynth/script_list_child.h"
#include "avisynth/script_opener.h"
#include "base/handle_win32.h"
#include "base/windows_error.h"
#include "runner/execute.h"

namespace morvek {

namespace {

constexpr DWORD kCallbackIntervalMs = 40;

// A pipe whose end `inherited` the child gets; the other end stays this program's.
struct Pipe {
    Handle Read;
    Handle Write;
};
// CreatePipe makes both ends inheritable, so the flag is then cleared on the end this program
// keeps. Were the child to inherit the writing end of its own list, that pipe would stay open and
// the child would wait forever for the list to end.
Pipe MakePipe(bool childReads, DWORD size) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inheritable, size)) {
        throw std::runtime_error("AviSynth cannot be asked: " + LastWindowsErrorText());
    }
    ::SetHandleInformation(childReads ? writeEnd : readEnd, HANDLE_FLAG_INHERIT, 0);
    return {Handle(readEnd), Handle(writeEnd)};
}

}  // namespace

// The child opens the path exactly as given here, so NotChecked stays empty and no script is held
// back.
ChildScriptPath ScriptPathForChild(const std::string& /*program*/, const std::string& scriptPath,
                                   const std::function<void()>& /*whileWaiting*/) {
    return {scriptPath, {}};
}

std::optional<ScriptOpening> OpenScriptsInOneChild(
    const std::string& program, std::span<const std::string> paths, int limitSeconds,
    const std::function<void()>& whileWaiting, const std::function<void(ScriptOpening)>& answered) {
    // Each path takes its own length plus two bytes: two paths of 10 characters make 24 bytes, and
    // the pipe below is asked for 25. A path with a line break would count as two scripts;
    // OpenScriptsInChild keeps such names out.
    std::string list;
    for (const std::string& path : paths) {
        list += path + "\r\n";
    }
    Pipe answers = MakePipe(false, 0);
    // Room for the whole list: it is written before the child is heard.
    Pipe scripts = MakePipe(true, static_cast<DWORD>(list.size() + 1));
    HANDLE process = StartChild(
        program, std::string(kOpenScriptsArgument) + " " +
                     std::to_string(reinterpret_cast<uintptr_t>(answers.Write.get())) + " " +
                     std::to_string(reinterpret_cast<uintptr_t>(scripts.Read.get())));
    Handle processHandle(process);
    // The child holds the only ends of its own now: its answers end when it does.
    answers.Write.Close();
    scripts.Read.Close();
    DWORD written = 0;
    ::WriteFile(scripts.Write.get(), list.data(), static_cast<DWORD>(list.size()), &written,
                nullptr);
    // Closing the writing end is what ends the list for the child, which reads to the end before
    // it answers.
    scripts.Write.Close();

    const ULONGLONG limitMs = static_cast<ULONGLONG>(limitSeconds) * 1000;
    ULONGLONG deadline = ::GetTickCount64() + limitMs;
    FrameStreamReader reader;
    size_t count = 0;
    // Hands on the answers that came whole; false once what came is no answer of this list.
    const auto passAnswers = [&] {
        std::string piece;
        TakeAvailable(answers.Read.get(), piece, 4 * kMaxAvisynthAnswer);
        reader.Append(piece);
        for (;;) {
            const FrameStreamReader::State state = reader.Next();
            if (state == FrameStreamReader::State::NeedMore) {
                return true;
            }
            if (state != FrameStreamReader::State::Opening || count == paths.size()) {
                return false;
            }
            ++count;
            deadline = ::GetTickCount64() + limitMs;
            answered(reader.TakeOpening());
        }
    };
    ScriptOpening opening;  // NoAnswer until it proves otherwise
    bool ended = false;
    for (;;) {
        // The end is noted before the pipe is read, so answers written just before the child ended
        // are still taken in this round.
        ended = ::WaitForSingleObject(process, kCallbackIntervalMs) != WAIT_TIMEOUT;
        const bool readable = passAnswers();
        if (readable && count == paths.size()) {
            // It ends by itself after its last answer; one that lingers is stopped.
            if (!ended && ::WaitForSingleObject(process, kKilledChildWaitMs) != WAIT_OBJECT_0) {
                StopChild(process);
            }
            return std::nullopt;
        }
        if (ended) {
            break;
        }
        if (!readable) {
            if (!StopChild(process)) {
                opening.NotStopped = NotStoppedText(ChildProgramName(program),
                                                    static_cast<long>(::GetProcessId(process)));
            }
            break;
        }
        // Checked after the answers are taken, so one that came in this round has already moved
        // the deadline.
        if (::GetTickCount64() >= deadline) {
            opening.Result = ScriptOpening::Outcome::TimedOut;
            opening.LimitSeconds = limitSeconds;
            if (!StopChild(process)) {
                opening.NotStopped = NotStoppedText(ChildProgramName(program),
                                                    static_cast<long>(::GetProcessId(process)));
            }
            return opening;
        }
        if (whileWaiting) {
            whileWaiting();
        }
    }
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process, &exitCode);
    opening.ExitCode = exitCode;
    return opening;
}

}  // namespace morvek
