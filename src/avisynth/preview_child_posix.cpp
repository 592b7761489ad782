#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <utility>

#include "avisynth/preview_child.h"
#include "avisynth/script_opener.h"
#include "avisynth/wine_child.h"
#include "runner/child_output.h"

namespace morvek {

namespace {

constexpr int kCallbackIntervalMs = 40;
// A frame of 720x576 is 1.6 MB: read it in few, large pieces.
constexpr size_t kReadPiece = 1 << 20;
constexpr int kPipeSize = 1 << 20;
constexpr int64_t kEndingGraceMs = 1000;

class PosixPreviewChild : public PreviewChild {
  public:
    PosixPreviewChild(PipedChild child, std::string program)
        : child_(std::move(child)), program_(std::move(program)) {
        // Best effort: a larger pipe takes a frame in fewer turns between the processes.
        ::fcntl(child_.Output.get(), F_SETPIPE_SZ, kPipeSize);
        piece_.resize(kReadPiece);
    }

    ~PosixPreviewChild() override {
        if (!Running()) {
            return;
        }
        // The child ends by itself at the end of its requests; one that is writing or stuck in a
        // plugin is stopped after a moment.
        child_.Input.Reset();
        child_.Output.Reset();
        const int64_t deadline = NowMs() + kEndingGraceMs;
        while (!Ended() && NowMs() < deadline) {
            ::usleep(10'000);
        }
        Stop();
    }

    // Waits for the opening record.
    ScriptOpening Opening(int limitSeconds, const std::function<bool()>& whileWaiting) {
        ScriptOpening opening;
        switch (Wait(limitSeconds, whileWaiting)) {
            case FrameStreamReader::State::Opening:
                return reader_.TakeOpening();
            case FrameStreamReader::State::NeedMore:
                if (timedOut_) {
                    opening.Result = ScriptOpening::Outcome::TimedOut;
                    opening.LimitSeconds = limitSeconds;
                    opening.NotStopped = std::exchange(notStopped_, {});
                    return opening;
                }
                return EndedWithoutAnswer(status_, !heardAnything_);
            default:
                Stop();
                opening.Result = ScriptOpening::Outcome::NoAnswer;
                opening.ExitCode = ExitCodeOf(status_);
                opening.NotStopped = std::exchange(notStopped_, {});
                return opening;
        }
    }

    FrameAnswer Frame(int64_t number, int limitSeconds,
                      const std::function<bool()>& whileWaiting) override {
        FrameAnswer answer;
        answer.Number = number;
        if (!Running()) {
            answer.ExitCode = ExitCodeOf(status_);
            return answer;
        }
        if (!WriteWithoutSigpipe(child_.Input.get(), WriteFrameRequest(number))) {
            // It reads no more: it has ended, or is about to.
            Stop();
            answer.ExitCode = ExitCodeOf(status_);
            answer.NotStopped = std::exchange(notStopped_, {});
            return answer;
        }
        const FrameStreamReader::State state = Wait(limitSeconds, whileWaiting);
        if (state == FrameStreamReader::State::Frame) {
            FrameAnswer frame = reader_.TakeFrame();
            if (frame.Number == number) {
                return frame;
            }
        }
        if (state != FrameStreamReader::State::NeedMore || !timedOut_) {
            // Gone, or not believed: a record out of turn, or what is not a record.
            Stop();
            answer.ExitCode = ExitCodeOf(status_);
            answer.NotStopped = std::exchange(notStopped_, {});
            return answer;
        }
        answer.Result = FrameAnswer::Outcome::TimedOut;
        answer.LimitSeconds = limitSeconds;
        answer.NotStopped = std::exchange(notStopped_, {});
        return answer;
    }

    bool Running() const override { return !ended_; }
    void End() override { Stop(); }

  private:
    // Reads until a whole record came (Opening, Frame), the stream broke (Broken: the child is
    // stopped), the child ended (NeedMore), the limit passed (NeedMore, timedOut_: the child is
    // stopped) or the owner no longer wants the answer (NeedMore: the child is stopped). The
    // limit is the child's time: what the owner spends in `whileWaiting` (a dialog it holds open
    // there, a batch it runs) is added to it.
    FrameStreamReader::State Wait(int limitSeconds, const std::function<bool()>& whileWaiting) {
        timedOut_ = false;
        int64_t deadline = NowMs() + static_cast<int64_t>(limitSeconds) * 1000;
        int64_t nextCallback = NowMs() + kCallbackIntervalMs;
        for (;;) {
            const FrameStreamReader::State state = reader_.Next();
            if (state != FrameStreamReader::State::NeedMore) {
                if (state == FrameStreamReader::State::Broken) {
                    Stop();
                }
                return state;
            }
            if (Ended()) {
                // What it wrote before it ended is in the pipe; a process it left behind may
                // hold the pipe open, so only that is read.
                while (Take(0) > 0) {
                }
                return reader_.Next();
            }
            const int64_t now = NowMs();
            if (now >= deadline) {
                // An answer that came meanwhile is taken, not called late.
                if (Take(0) > 0) {
                    continue;
                }
                Stop();
                timedOut_ = true;
                return FrameStreamReader::State::NeedMore;
            }
            if (now >= nextCallback) {
                if (whileWaiting) {
                    const bool wanted = whileWaiting();
                    deadline += NowMs() - now;
                    if (!wanted) {
                        Stop();
                        return FrameStreamReader::State::NeedMore;
                    }
                }
                nextCallback = NowMs() + kCallbackIntervalMs;
            }
            const int64_t wait = std::min(nextCallback, deadline) - NowMs();
            if (Take(static_cast<int>(std::max<int64_t>(wait, 0))) < 0) {
                // The pipe ended: the child has ended or is about to; waitpid will say.
                ::usleep(kCallbackIntervalMs * 1000 / 4);
            }
        }
    }

    // Reads what is there, waiting up to `timeoutMs` for something: the bytes read, 0 when
    // nothing came, -1 at the pipe's end.
    ssize_t Take(int timeoutMs) {
        if (child_.Output.get() < 0) {
            return -1;
        }
        pollfd entry{child_.Output.get(), POLLIN, 0};
        if (::poll(&entry, 1, timeoutMs) <= 0) {
            return 0;
        }
        const ssize_t got = ::read(child_.Output.get(), piece_.data(), piece_.size());
        if (got > 0) {
            heardAnything_ = true;
            reader_.Append(std::string_view(piece_.data(), static_cast<size_t>(got)));
            return got;
        }
        return got == 0 || errno != EINTR ? -1 : 0;
    }

    // Whether the child has ended; reaps it when it has.
    bool Ended() {
        if (ended_) {
            return true;
        }
        const pid_t done = ::waitpid(child_.Pid, &status_, WNOHANG);
        ended_ = done == child_.Pid || (done < 0 && errno != EINTR);
        return ended_;
    }

    // Stops the child and reaps it; one that does not end is left as it is, and said once.
    void Stop() {
        if (!ended_) {
            if (!StopChild(child_.Pid, status_)) {
                notStopped_ = NotStoppedText(program_, child_.Pid);
            }
            ended_ = true;
        }
        child_.Input.Reset();
        child_.Output.Reset();
    }

    PipedChild child_;
    std::string program_;  // the child's, as the window names it
    std::string notStopped_;
    FrameStreamReader reader_;
    std::vector<char> piece_;
    int status_ = 0;
    bool ended_ = false;
    bool timedOut_ = false;
    bool heardAnything_ = false;
};

}  // namespace

std::unique_ptr<PreviewChild> PreviewChild::Start(const std::string& program,
                                                  const std::string& scriptPath, int limitSeconds,
                                                  const std::function<bool()>& whileWaiting,
                                                  ScriptOpening& opening, PreviewOf what) {
    const WineChildCommand command = WineChildCommandFor(
        program, scriptPath,
        {what == PreviewOf::Sources ? kPreviewSourcesArgument : kPreviewArgument,
         kAnswerOnStandardOutput, kAnswerOnStandardOutput},
        whileWaiting);
    if (!command.NotChecked.empty()) {
        opening = ScriptOpening{};
        opening.Result = ScriptOpening::Outcome::NotChecked;
        opening.Error = command.NotChecked;
        return nullptr;
    }
    std::unique_ptr<PosixPreviewChild> child;
    try {
        child = std::make_unique<PosixPreviewChild>(StartWithPipes(command.Arguments, true),
                                                    command.Arguments[1]);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(std::string("AviSynth cannot be asked: ") + error.what());
    }
    opening = child->Opening(limitSeconds, whileWaiting);
    if (opening.Result != ScriptOpening::Outcome::Opened ||
        !PreviewFits(opening.Clip.Width, opening.Clip.Height)) {
        return nullptr;  // its destructor ends it
    }
    return child;
}

}  // namespace morvek
