// The window's side of the preview's child on Windows: this program itself, started with two
// inherited pipe handles, one for the requests it reads and one for the answers it writes.
#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "avisynth/child_process_win32.h"
#include "avisynth/preview_child.h"
#include "base/handle_win32.h"
#include "base/windows_error.h"
#include "runner/command_line.h"

namespace morvek {

namespace {

constexpr DWORD kCallbackIntervalMs = 40;
// How long the child may take to end by itself once its requests end.
constexpr DWORD kEndingMs = 1000;
// One read takes a whole frame of a common size at once.
constexpr DWORD kReadSize = 4 << 20;
// What the reading thread keeps before it waits for the window to take it: a hostile child cannot
// fill the memory with frames nobody asked for.
constexpr size_t kMostPending = 16 << 20;

// Reads the child's answers on a thread of its own as fast as they come, so that a frame larger
// than the pipe's buffer does not wait for the window's cadence; the window takes what came.
class AnswerReader {
  public:
    explicit AnswerReader(HANDLE pipe)
        : pipe_(pipe), arrived_(::CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
        thread_ = arrived_ != nullptr ? ::CreateThread(nullptr, 0, Run, this, 0, nullptr) : nullptr;
        if (thread_ == nullptr) {
            const std::string reason = LastWindowsErrorText();
            if (arrived_ != nullptr) {
                ::CloseHandle(arrived_);
            }
            throw std::runtime_error("AviSynth cannot be asked: " + reason);
        }
    }
    // Once the child is gone, which ends the pipe and with it the thread's read. Should a process
    // the child started still hold the pipe's writing end, the read is cancelled.
    ~AnswerReader() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        taken_.notify_all();
        if (::WaitForSingleObject(thread_, kEndingMs) == WAIT_TIMEOUT) {
            ::CancelSynchronousIo(thread_);
            ::WaitForSingleObject(thread_, INFINITE);
        }
        ::CloseHandle(thread_);
        ::CloseHandle(arrived_);
    }
    AnswerReader(const AnswerReader&) = delete;
    AnswerReader& operator=(const AnswerReader&) = delete;

    // Signalled when bytes came or the pipe ended.
    HANDLE Arrived() const { return arrived_; }

    // What came since the last call; `ended` when nothing more will.
    std::string Take(bool& ended) {
        std::string bytes;
        {
            std::lock_guard lock(mutex_);
            bytes.swap(pending_);
            ended = ended_;
        }
        taken_.notify_all();
        return bytes;
    }

  private:
    static DWORD WINAPI Run(void* self) {
        static_cast<AnswerReader*>(self)->Read();
        return 0;
    }
    void Read() {
        std::vector<char> buffer(kReadSize);
        for (;;) {
            DWORD read = 0;
            const bool ok =
                ::ReadFile(pipe_, buffer.data(), kReadSize, &read, nullptr) != FALSE && read > 0;
            std::unique_lock lock(mutex_);
            if (!ok) {
                ended_ = true;
                ::SetEvent(arrived_);
                return;
            }
            pending_.append(buffer.data(), read);
            ::SetEvent(arrived_);
            taken_.wait(lock, [this] { return pending_.size() < kMostPending || stopping_; });
            if (stopping_) {
                return;
            }
        }
    }

    HANDLE pipe_;
    HANDLE arrived_;
    HANDLE thread_ = nullptr;
    std::mutex mutex_;
    std::condition_variable taken_;
    std::string pending_;
    bool ended_ = false;
    bool stopping_ = false;
};

class Win32PreviewChild : public PreviewChild {
  public:
    Win32PreviewChild(HANDLE process, HANDLE requests, HANDLE answers, std::string program)
        : process_(process),
          requests_(requests),
          answers_(answers),
          reader_(answers),
          program_(std::move(program)) {}

    ~Win32PreviewChild() override {
        // Without requests the child ends by itself; one that does not is stopped.
        requests_.Close();
        if (!stopped_ && ::WaitForSingleObject(process_.get(), kEndingMs) == WAIT_TIMEOUT) {
            Stop();
        }
    }

    FrameAnswer Frame(int64_t number, int limitSeconds,
                      const std::function<bool()>& whileWaiting) override {
        FrameAnswer answer;
        answer.Number = number;
        if (!running_) {
            return answer;
        }
        const std::string request = WriteFrameRequest(number);
        DWORD written = 0;
        if (!::WriteFile(requests_.get(), request.data(), static_cast<DWORD>(request.size()),
                         &written, nullptr) ||
            written != request.size()) {
            return Gone(answer);
        }
        switch (Await(limitSeconds, whileWaiting)) {
            case FrameStreamReader::State::Frame: {
                FrameAnswer frame = stream_.TakeFrame();
                if (frame.Number == number) {
                    return frame;
                }
                break;  // an answer to what was not asked
            }
            case FrameStreamReader::State::NeedMore:
                if (timedOut_) {
                    answer.Result = FrameAnswer::Outcome::TimedOut;
                    answer.LimitSeconds = limitSeconds;
                    answer.NotStopped = TakeNotStopped();
                    return answer;
                }
                return Gone(answer);
            default:
                break;
        }
        Stop();
        return Gone(answer);
    }

    bool Running() const override { return running_; }
    void End() override { Stop(); }

    // The first record, which says how the script opened; NeedMore when none came (TimedOut says
    // whether the limit was reached).
    FrameStreamReader::State AwaitOpening(int limitSeconds,
                                          const std::function<bool()>& whileWaiting) {
        return Await(limitSeconds, whileWaiting);
    }
    ScriptOpening TakeOpening() { return stream_.TakeOpening(); }
    bool TimedOut() const { return timedOut_; }
    unsigned long ExitCode() {
        if (!stopped_ && ::WaitForSingleObject(process_.get(), kEndingMs) == WAIT_TIMEOUT) {
            Stop();
        }
        DWORD code = 0;
        ::GetExitCodeProcess(process_.get(), &code);
        return code;
    }
    // One that does not end is left as it is, and said once.
    void Stop() {
        running_ = false;
        stopped_ = true;
        if (!StopChild(process_.get())) {
            notStopped_ = NotStoppedText(program_, ::GetProcessId(process_.get()));
        }
    }
    std::string TakeNotStopped() { return std::exchange(notStopped_, {}); }

  private:
    // Reads until a whole record came, the stream broke, the child is gone (NeedMore), the limit
    // was reached (NeedMore, with the child stopped and timedOut_ set) or the owner no longer
    // wants the answer (NeedMore, with the child stopped). The limit is the child's time: what
    // the owner spends in `whileWaiting` (a dialog it holds open there, a batch it runs) is added
    // to it.
    FrameStreamReader::State Await(int limitSeconds, const std::function<bool()>& whileWaiting) {
        timedOut_ = false;
        ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(limitSeconds) * 1000;
        ULONGLONG nextCallback = ::GetTickCount64() + kCallbackIntervalMs;
        for (;;) {
            bool ended = false;
            stream_.Append(reader_.Take(ended));
            const FrameStreamReader::State state = stream_.Next();
            if (state != FrameStreamReader::State::NeedMore) {
                return state;
            }
            if (ended) {
                running_ = false;
                return state;
            }
            const ULONGLONG now = ::GetTickCount64();
            if (now >= deadline) {
                // An answer that came since the last look is taken, not called late.
                if (::WaitForSingleObject(reader_.Arrived(), 0) == WAIT_OBJECT_0) {
                    continue;
                }
                Stop();
                timedOut_ = true;
                return state;
            }
            if (now >= nextCallback) {
                if (whileWaiting) {
                    const bool wanted = whileWaiting();
                    deadline += ::GetTickCount64() - now;
                    if (!wanted) {
                        Stop();
                        return state;
                    }
                }
                nextCallback = ::GetTickCount64() + kCallbackIntervalMs;
                continue;
            }
            ::WaitForSingleObject(reader_.Arrived(),
                                  static_cast<DWORD>(std::min(nextCallback, deadline) - now));
        }
    }

    FrameAnswer& Gone(FrameAnswer& answer) {
        running_ = false;
        answer.Result = FrameAnswer::Outcome::NoAnswer;
        answer.ExitCode = ExitCode();
        answer.NotStopped = TakeNotStopped();
        return answer;
    }

    Handle process_;
    Handle requests_;
    Handle answers_;
    AnswerReader reader_;
    FrameStreamReader stream_;
    std::string program_;  // the child's, as the window names it
    std::string notStopped_;
    bool running_ = true;
    bool stopped_ = false;  // killed: never waited for again
    bool timedOut_ = false;
};

}  // namespace

std::unique_ptr<PreviewChild> PreviewChild::Start(const std::string& program,
                                                  const std::string& scriptPath, int limitSeconds,
                                                  const std::function<bool()>& whileWaiting,
                                                  ScriptOpening& opening, PreviewOf what) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE requestsRead = nullptr;
    HANDLE requestsWrite = nullptr;
    if (!::CreatePipe(&requestsRead, &requestsWrite, &inheritable, 0)) {
        throw std::runtime_error("AviSynth cannot be asked: " + LastWindowsErrorText());
    }
    Handle childRequests(requestsRead);
    Handle requests(requestsWrite);
    HANDLE answersRead = nullptr;
    HANDLE answersWrite = nullptr;
    if (!::CreatePipe(&answersRead, &answersWrite, &inheritable, 0)) {
        throw std::runtime_error("AviSynth cannot be asked: " + LastWindowsErrorText());
    }
    Handle answers(answersRead);
    Handle childAnswers(answersWrite);
    // Only the child's ends are handed on.
    ::SetHandleInformation(requestsWrite, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(answersRead, HANDLE_FLAG_INHERIT, 0);

    HANDLE process = StartChild(
        program,
        std::string(what == PreviewOf::Sources ? kPreviewSourcesArgument : kPreviewArgument) + " " +
            std::to_string(reinterpret_cast<uintptr_t>(requestsRead)) + " " +
            std::to_string(reinterpret_cast<uintptr_t>(answersWrite)) + " " +
            QuoteArgument(scriptPath));
    // The child holds the only other ends now: each pipe ends when the child does.
    childRequests.Close();
    childAnswers.Close();
    auto child = std::make_unique<Win32PreviewChild>(process, requests.Release(), answers.Release(),
                                                     ChildProgramName(program));

    opening = {};
    switch (child->AwaitOpening(limitSeconds, whileWaiting)) {
        case FrameStreamReader::State::Opening:
            opening = child->TakeOpening();
            if (opening.Result == ScriptOpening::Outcome::Opened && opening.Clip.Width > 0 &&
                PreviewFits(opening.Clip.Width, opening.Clip.Height)) {
                return child;
            }
            return nullptr;
        case FrameStreamReader::State::NeedMore:
            if (child->TimedOut()) {
                opening.Result = ScriptOpening::Outcome::TimedOut;
                opening.LimitSeconds = limitSeconds;
                opening.NotStopped = child->TakeNotStopped();
                return nullptr;
            }
            break;
        default:
            child->Stop();
            break;
    }
    opening.Result = ScriptOpening::Outcome::NoAnswer;
    opening.ExitCode = child->ExitCode();
    opening.NotStopped = child->TakeNotStopped();
    return nullptr;
}

}  // namespace morvek
