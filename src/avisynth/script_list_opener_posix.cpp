#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "avisynth/frame_stream.h"
#include "avisynth/script_list_child.h"
#include "avisynth/script_opener.h"
#include "avisynth/wine_child.h"
#include "runner/child_output.h"
#include "runner/execute.h"
#include "runner/wine.h"

namespace morvek {

namespace {

constexpr int kCallbackIntervalMs = 40;

}  // namespace

std::optional<ScriptOpening> OpenScriptsInOneChild(
    const std::string& program, std::span<const std::string> paths, int limitSeconds,
    const std::function<void()>& whileWaiting, const std::function<void(ScriptOpening)>& answered) {
    const std::optional<std::string> loader = FindWineLoader();
    if (!loader) {
        throw std::runtime_error("AviSynth cannot be asked: Wine is not installed");
    }
    const std::vector<std::string> arguments{*loader, AvisynthReader(program), kOpenScriptsArgument,
                                             kAnswerOnStandardOutput, kAnswerOnStandardOutput};
    PipedChild child;
    try {
        child = StartWithPipes(arguments, true);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(std::string("AviSynth cannot be asked: ") + error.what());
    }
    std::string list;
    for (const std::string& path : paths) {
        list += path + "\n";
    }
    // The child reads its whole list before it answers; one that is gone already is heard below.
    WriteWithoutSigpipe(child.Input.get(), list);
    child.Input.Reset();

    const int64_t limitMs = static_cast<int64_t>(limitSeconds) * 1000;
    int64_t deadline = NowMs() + limitMs;
    FrameStreamReader reader;
    size_t answers = 0;
    bool wroteAnything = false;
    bool broken = false;
    // Hands on the answers that came whole; false once what came is no answer of this list.
    const auto passAnswers = [&] {
        for (;;) {
            const FrameStreamReader::State state = reader.Next();
            if (state == FrameStreamReader::State::NeedMore) {
                return true;
            }
            if (state != FrameStreamReader::State::Opening || answers == paths.size()) {
                return false;
            }
            ++answers;
            deadline = NowMs() + limitMs;
            answered(reader.TakeOpening());
        }
    };
    // Takes what the child wrote, waiting up to `timeoutMs`; false when nothing more came.
    const auto take = [&](int timeoutMs) {
        pollfd entry{child.Output.get(), POLLIN, 0};
        if (child.Output.get() < 0 || ::poll(&entry, 1, timeoutMs) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t got = ::read(child.Output.get(), buffer, sizeof buffer);
        if (got <= 0) {
            child.Output.Reset();  // the end of its output: only its end is waited for now
            return false;
        }
        wroteAnything = true;
        reader.Append(std::string_view(buffer, static_cast<size_t>(got)));
        broken = broken || !passAnswers();
        return true;
    };

    int status = 0;
    for (;;) {
        if (answers == paths.size() && !broken) {
            // It ends by itself after its last answer; one that lingers is stopped.
            if (!EndsWithin(child.Pid, kKilledChildWaitMs, status)) {
                StopChild(child.Pid, status);
            }
            return std::nullopt;
        }
        if (broken) {
            ScriptOpening opening;
            if (!StopChild(child.Pid, status)) {
                opening.NotStopped = NotStoppedText(arguments[1], child.Pid);
            }
            opening.ExitCode = ExitCodeOf(status);
            return opening;  // NoAnswer: what it wrote is no answer
        }
        const pid_t done = ::waitpid(child.Pid, &status, WNOHANG);
        if (done == child.Pid || (done < 0 && errno != EINTR)) {
            while (take(0)) {
            }
            if (answers == paths.size() && !broken) {
                return std::nullopt;
            }
            return EndedWithoutAnswer(status, !wroteAnything);
        }
        if (NowMs() >= deadline) {
            ScriptOpening opening;
            opening.Result = ScriptOpening::Outcome::TimedOut;
            opening.LimitSeconds = limitSeconds;
            if (!StopChild(child.Pid, status)) {
                opening.NotStopped = NotStoppedText(arguments[1], child.Pid);
            }
            return opening;
        }
        if (whileWaiting) {
            whileWaiting();
        }
        if (!take(kCallbackIntervalMs)) {
            ::usleep(kCallbackIntervalMs * 1000 / 4);
        }
    }
}

}  // namespace morvek
