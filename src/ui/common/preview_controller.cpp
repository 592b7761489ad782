#include "ui/common/preview_controller.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>

#include "base/path.h"

namespace morvek {

namespace {

std::string ExitCodeText(unsigned long code) {
    char text[16];
    snprintf(text, sizeof text, "0x%08lX", code);
    return text;
}

std::string TwoDigits(int64_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// A text the window shows, with what it says of a child that could not be stopped.
std::string AndNotStopped(std::string text, const std::string& notStopped) {
    return notStopped.empty() ? text : text + "\n\n" + notStopped;
}

// Why the script gives nothing to show, as the window says it in place of the picture.
std::string OpeningText(const ScriptOpening& opening, const std::string& path) {
    using Outcome = ScriptOpening::Outcome;
    switch (opening.Result) {
        case Outcome::Opened:
            return {};
        case Outcome::Refused:
            return "AviSynth cannot open " + path + ":\n\n" + opening.Error;
        case Outcome::TimedOut:
            return AndNotStopped(path + ":\n\nAviSynth did not answer within " +
                                     std::to_string(opening.LimitSeconds) + " s",
                                 opening.NotStopped);
        case Outcome::NoAnswer:
            return AndNotStopped(path + ":\n\nAviSynth ended without an answer (exit code " +
                                     ExitCodeText(opening.ExitCode) + ")",
                                 opening.NotStopped);
        case Outcome::NotChecked:
            return path + ":\n\nAviSynth cannot be asked: " + opening.Error;
        case Outcome::NoWine32:
        case Outcome::NoAviSynth:
            return path + ":\n\n" + opening.Error;
    }
    return {};
}

// Why the preview itself failed, as a sentence's end.
std::string FailureReason(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return "there is not enough memory";
    }
    return error.what();
}

// Set while it lives, cleared also when what it guards throws.
class SetWhileAlive {
  public:
    explicit SetWhileAlive(bool& flag) : flag_(flag) { flag_ = true; }
    ~SetWhileAlive() { flag_ = false; }
    SetWhileAlive(const SetWhileAlive&) = delete;
    SetWhileAlive& operator=(const SetWhileAlive&) = delete;

  private:
    bool& flag_;
};

}  // namespace

PictureSize FitPicture(int frameWidth, int frameHeight, int roomWidth, int roomHeight) {
    roomWidth = std::max(roomWidth, 1);
    roomHeight = std::max(roomHeight, 1);
    if (frameWidth <= 0 || frameHeight <= 0) {
        return {0, 0};
    }
    if (frameWidth <= roomWidth && frameHeight <= roomHeight) {
        return {frameWidth, frameHeight};
    }
    const int64_t width = frameWidth;
    const int64_t height = frameHeight;
    // The side that meets its limit first decides the scale.
    if (width * roomHeight <= height * roomWidth) {
        return {static_cast<int>(std::max<int64_t>(1, width * roomHeight / height)), roomHeight};
    }
    return {roomWidth, static_cast<int>(std::max<int64_t>(1, height * roomWidth / width))};
}

std::string PreviewInfo(int64_t frame, const ClipFacts& clip) {
    std::string time = "-";
    if (clip.FpsNumerator > 0 && clip.FpsDenominator > 0) {
        // Frame numbers and rates reach 2^31 and 2^32: the product needs more than 64 bits.
        const long double ms = static_cast<long double>(frame) *
                               static_cast<long double>(clip.FpsDenominator) * 1000 /
                               static_cast<long double>(clip.FpsNumerator);
        // Beyond what a clip can last (a frame every few years): no time.
        if (ms < 1e15L) {
            const auto whole = static_cast<int64_t>(ms);
            const std::string fraction = std::to_string(1000 + whole % 1000).substr(1);
            const int64_t seconds = whole / 1000;
            time = std::to_string(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" +
                   TwoDigits(seconds % 60) + "." + fraction;
        }
    }
    return "Frame " + std::to_string(frame) + " of " + std::to_string(clip.Frames) + "   " + time +
           "   " + std::to_string(clip.Width) + "x" + std::to_string(clip.Height);
}

PreviewController::PreviewController(PreviewView& view, PreviewStarter starter, int limitSeconds,
                                     PreviewPlace& place)
    : view_(view), starter_(std::move(starter)), limitSeconds_(limitSeconds), place_(place) {}

PreviewController::~PreviewController() = default;

void PreviewController::Open(const std::string& path) {
    closed_ = false;
    if (path != path_ || shown_ < 0) {
        wanted_ = path == place_.Script ? place_.Frame : 0;
    }
    path_ = path;
    ++generation_;
    Work();
}

void PreviewController::ScriptWritten(const std::string& path) {
    if (closed_ || path_.empty() || path != path_) {
        return;
    }
    ++generation_;
    Work();
}

void PreviewController::GoTo(int64_t frame) {
    if (closed_ || !opened_) {
        return;
    }
    wanted_ = std::clamp<int64_t>(frame, 0, clip_.Frames - 1);
    Work();
}

void PreviewController::Key(PreviewKey key) {
    if (closed_) {
        return;
    }
    if (!opened_) {
        // The script is being opened: the keys count once its clip is known.
        if (working_ && openedGeneration_ == generation_) {
            earlyKeys_.push_back(key);
        }
        return;
    }
    GoTo(Step(key));
}

int64_t PreviewController::Step(PreviewKey key) const {
    // One second is the frame rate rounded, at least one frame.
    int64_t second = 1;
    if (clip_.FpsDenominator > 0) {
        second = std::max<int64_t>(
            1, (clip_.FpsNumerator + clip_.FpsDenominator / 2) / clip_.FpsDenominator);
    }
    int64_t frame = 0;
    switch (key) {
        case PreviewKey::Previous:
            frame = wanted_ - 1;
            break;
        case PreviewKey::Next:
            frame = wanted_ + 1;
            break;
        case PreviewKey::SecondBack:
            frame = wanted_ - second;
            break;
        case PreviewKey::SecondOn:
            frame = wanted_ + second;
            break;
        case PreviewKey::First:
            frame = 0;
            break;
        case PreviewKey::Last:
        case PreviewKey::NextCut:
            frame = clip_.Frames - 1;
            break;
        case PreviewKey::PreviousCut:
            frame = 0;
            break;
        case PreviewKey::SwitchView:
        case PreviewKey::CutView:
        case PreviewKey::Back:
            frame = wanted_;
            break;
    }
    return std::clamp<int64_t>(frame, 0, clip_.Frames - 1);
}

void PreviewController::Close() {
    closed_ = true;
    if (!working_) {
        child_.reset();
    } else if (child_) {
        // Waited for below this call, the object stays until the wait comes back; the process
        // ends now, not after a batch run from the same events.
        child_->End();
    }
}

void PreviewController::Work() {
    // Called again from the events handled while the child works: the request is recorded, and
    // the loop below takes it up.
    if (working_) {
        return;
    }
    const SetWhileAlive working(working_);
    while (!closed_) {
        try {
            if (openedGeneration_ != generation_) {
                Reopen();
            } else if (opened_ && shown_ != wanted_) {
                ShowWanted();
            } else {
                break;
            }
        } catch (const std::exception& error) {
            // An exception must not reach the toolkit's event loop (which Qt does not survive)
            // nor leave the child running for a preview that no longer works.
            Failed(FailureReason(error));
        }
    }
    if (closed_) {
        child_.reset();
    }
}

void PreviewController::Failed(const std::string& reason) {
    // Its answer may be half read: the next request has a new child.
    child_.reset();
    if (opened_) {
        view_.ShowText("Frame " + std::to_string(wanted_) + " cannot be shown: " + reason + ".");
        shown_ = wanted_;
        view_.SetInfo(PreviewInfo(wanted_, clip_));
        return;
    }
    openedGeneration_ = generation_;
    view_.SetSlider(0, 0);
    view_.SetInfo({});
    view_.ShowText(path_ + ":\n\nThe script cannot be shown: " + reason + ".");
}

bool PreviewController::WhileWaiting() {
    view_.HandleEvents();
    // Closed from the events handled (a batch run there may keep this wait below it for long):
    // the child is not kept for an answer nobody will see.
    return !closed_;
}

void PreviewController::Reopen() {
    openedGeneration_ = generation_;
    earlyKeys_.clear();
    child_.reset();
    opened_ = false;
    shown_ = -1;
    view_.SetTitle(ExtractFileName(path_));
    const ScriptOpening opening = StartChild();
    if (openedGeneration_ != generation_ || closed_) {
        return;  // asked for again meanwhile
    }
    std::string text = OpeningText(opening, path_);
    if (text.empty()) {
        const ClipFacts& clip = opening.Clip;
        if (clip.Width <= 0) {
            text = path_ + ":\n\nThe script's clip has no video.";
        } else if (clip.Frames <= 0) {
            text = path_ + ":\n\nThe script's clip has no frames.";
        } else if (!PreviewFits(clip.Width, clip.Height)) {
            text = path_ + ":\n\nThe frames are " + std::to_string(clip.Width) + "x" +
                   std::to_string(clip.Height) +
                   ": the preview shows frames of at most 4096x4096 pixels (16777216 pixels, "
                   "16384 on a side).";
        } else if (!child_) {
            text = path_ + ":\n\nAviSynth gives no frames.";
        }
    }
    if (!text.empty()) {
        child_.reset();
        view_.SetSlider(0, 0);
        view_.SetInfo({});
        view_.ShowText(text);
        return;
    }
    clip_ = opening.Clip;
    opened_ = true;
    wanted_ = std::clamp<int64_t>(wanted_, 0, clip_.Frames - 1);
    for (const PreviewKey key : earlyKeys_) {
        wanted_ = Step(key);
    }
    earlyKeys_.clear();
    view_.SetSlider(clip_.Frames, wanted_);
}

ScriptOpening PreviewController::StartChild() {
    // One child at a time: the last one has ended before the next starts.
    child_.reset();
    ScriptOpening opening;
    try {
        child_ = starter_(
            path_, [this] { return WhileWaiting(); }, opening);
    } catch (const std::runtime_error& error) {
        child_.reset();
        opening.Result = ScriptOpening::Outcome::NoAviSynth;
        opening.Error = error.what();
    }
    return opening;
}

void PreviewController::ShowWanted() {
    const int64_t number = wanted_;
    const unsigned generation = generation_;
    if (!child_ || !child_->Running()) {
        // The last child ended with a frame that failed it; a new one serves the next.
        const ScriptOpening opening = StartChild();
        if (generation != generation_ || closed_) {
            return;
        }
        if (!child_ || opening.Result != ScriptOpening::Outcome::Opened || opening.Clip != clip_) {
            // The script gives something else now: shown as a new opening.
            openedGeneration_ = generation_ - 1;
            return;
        }
    }
    const FrameAnswer answer =
        child_->Frame(number, limitSeconds_, [this] { return WhileWaiting(); });
    if (generation != generation_ || closed_) {
        return;  // the script is opened anew, or the window is gone: the answer is stale
    }
    switch (answer.Result) {
        case FrameAnswer::Outcome::Shown:
            view_.ShowFrame(answer.Image);
            break;
        case FrameAnswer::Outcome::Failed:
            view_.ShowText(answer.Error);
            break;
        case FrameAnswer::Outcome::TimedOut: {
            const std::string late = "AviSynth did not make frame " + std::to_string(number) +
                                     " within " + std::to_string(answer.LimitSeconds) + " s";
            view_.ShowText(answer.NotStopped.empty()
                               ? late + "; it was stopped."
                               : AndNotStopped(late + ".", answer.NotStopped));
            break;
        }
        case FrameAnswer::Outcome::NoAnswer:
            view_.ShowText(AndNotStopped("AviSynth ended while making frame " +
                                             std::to_string(number) + " (exit code " +
                                             ExitCodeText(answer.ExitCode) + ").",
                                         answer.NotStopped));
            break;
    }
    shown_ = number;
    place_.Script = path_;
    place_.Frame = number;
    view_.SetInfo(PreviewInfo(number, clip_));
    if (wanted_ == number) {
        view_.SetSlider(clip_.Frames, number);
    }
}

}  // namespace morvek
