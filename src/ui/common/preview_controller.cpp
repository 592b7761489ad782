#include "ui/common/preview_controller.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>

#include "base/errors.h"
#include "base/files.h"
#include "base/path.h"
#include "base/text.h"
#include "ui/common/preview_cuts.h"

namespace morvek {

namespace {

std::string ExitCodeText(unsigned long code) {
    char text[16];
    snprintf(text, sizeof text, "0x%08lX", code);
    return text;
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
            time = ClockTime(whole / 1000) + "." + fraction;
        }
    }
    return "Frame " + std::to_string(frame) + " of " + std::to_string(clip.Frames) + "   " + time +
           "   " + std::to_string(clip.Width) + "x" + std::to_string(clip.Height);
}

std::optional<FrameMap> ReadPreviewMap(const std::string& path, int64_t frames) {
    std::string text;
    try {
        text = ReadFileBytes(path);
    } catch (const FileError&) {
        return std::nullopt;  // AviSynth read it a moment ago; whatever it is now, no map
    }
    const std::optional<std::vector<std::string>> paths = FrameMap::SourcePaths(text);
    if (!paths) {
        return std::nullopt;
    }
    std::optional<FrameMap> map = FrameMap::Read(text, SourceFilesOf(*paths));
    // A source shorter than a range kept of it, or one whose length is unknown: the map counts
    // frames AviSynth does not give, and would name wrong ones.
    if (map && map->ScriptFrames() != frames) {
        return std::nullopt;
    }
    return map;
}

PreviewController::PreviewController(PreviewView& view, PreviewStarter starter, int limitSeconds,
                                     PreviewPlace& place)
    : view_(view), starter_(std::move(starter)), limitSeconds_(limitSeconds), place_(place) {}

PreviewController::~PreviewController() = default;

void PreviewController::Open(const std::string& path) {
    closed_ = false;
    if (path != path_ || shown_ < 0) {
        wanted_ = path == place_.Script ? place_.Frame : 0;
        sourceView_ = false;
        cutView_ = false;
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
    if (cutView_) {
        return;  // the slider is the view's, not the cut view's
    }
    wanted_ = std::clamp<int64_t>(frame, 0, ViewClip().Frames - 1);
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
    Take(key);
    Work();
}

void PreviewController::Take(PreviewKey key) {
    switch (key) {
        case PreviewKey::SwitchView:
            SwitchView();
            return;
        case PreviewKey::CutView:
            if (cutView_) {
                LeaveCutView();
            } else {
                EnterCutView();
            }
            return;
        case PreviewKey::Back:
            LeaveCutView();
            return;
        case PreviewKey::PreviousCut:
        case PreviewKey::NextCut:
            if (cutView_) {
                const size_t last = map_->Cuts().size() - 1;
                cut_ = key == PreviewKey::NextCut ? std::min(cut_ + 1, last)
                                                  : (cut_ > 0 ? cut_ - 1 : 0);
                return;
            }
            break;
        default:
            if (cutView_) {
                return;  // the cut view steps only from cut to cut
            }
            break;
    }
    wanted_ = Step(key);
}

std::vector<int64_t> PreviewController::ViewMarks() const {
    if (!map_) {
        return {};
    }
    return sourceView_ ? RangeBounds(map_->Ranges()) : map_->Cuts();
}

void PreviewController::SwitchView() {
    if (!map_ || cutView_) {
        return;
    }
    if (sourceView_) {
        sourceView_ = false;
        wanted_ = ScriptFrameShowing(*map_, wanted_);
        return;
    }
    sourceView_ = true;
    wanted_ = SourceFrameShown(*map_, wanted_);
}

void PreviewController::EnterCutView() {
    if (!map_ || map_->Cuts().empty()) {
        return;
    }
    cut_ = sourceView_ ? NearestMark(CutsInSource(map_->Ranges()), wanted_)
                       : NearestMark(map_->Cuts(), wanted_);
    cutView_ = true;
}

void PreviewController::LeaveCutView() {
    if (!cutView_) {
        return;
    }
    cutView_ = false;
    // Back at the cut the view ended on: the first frame after it.
    wanted_ = sourceView_ ? map_->Ranges()[cut_ + 1].First : map_->Cuts()[cut_];
}

int64_t PreviewController::Step(PreviewKey key) const {
    // One second is the frame rate rounded, at least one frame.
    const ClipFacts& clip = ViewClip();
    int64_t second = 1;
    if (clip.FpsDenominator > 0) {
        second = std::max<int64_t>(
            1, (clip.FpsNumerator + clip.FpsDenominator / 2) / clip.FpsDenominator);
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
            frame = clip.Frames - 1;
            break;
        case PreviewKey::NextCut:
            frame = NextMark(ViewMarks(), wanted_, clip.Frames);
            break;
        case PreviewKey::PreviousCut:
            frame = PreviousMark(ViewMarks(), wanted_);
            break;
        case PreviewKey::SwitchView:
        case PreviewKey::CutView:
        case PreviewKey::Back:
            frame = wanted_;
            break;
    }
    return std::clamp<int64_t>(frame, 0, clip.Frames - 1);
}

void PreviewController::Close() {
    closed_ = true;
    if (!working_) {
        child_.reset();
        sourceChild_.reset();
        return;
    }
    // Waited for below this call, the objects stay until the wait comes back; the processes
    // end now, not after a batch run from the same events.
    for (const auto& child : {child_.get(), sourceChild_.get()}) {
        if (child != nullptr) {
            child->End();
        }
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
            } else if (opened_ && !ShowsWanted()) {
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
        sourceChild_.reset();
    }
}

void PreviewController::Failed(const std::string& reason) {
    // Its answer may be half read: the next request has a new child.
    child_.reset();
    sourceChild_.reset();
    if (opened_) {
        view_.ShowText("Frame " + std::to_string(wanted_) + " cannot be shown: " + reason + ".");
        shown_ = wanted_;
        shownSource_ = sourceView_;
        shownCutView_ = cutView_;
        shownCut_ = cut_;
        view_.SetInfo(Info(wanted_));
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
    // The script may open other sources now.
    sourceChild_.reset();
    sourceFailure_.clear();
    cache_.Clear();
    map_.reset();
    opened_ = false;
    shown_ = -1;
    shownCutView_ = false;
    view_.SetTitle(ExtractFileName(path_) + " - Preview");
    view_.SetMarks({}, {});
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
    map_ = ReadPreviewMap(path_, clip_.Frames);
    if (!map_ && sourceView_) {
        // Without a map the source's frames cannot be told from the script's.
        sourceView_ = false;
        wanted_ = 0;
    }
    if (map_ && sourceView_) {
        wanted_ = std::max<int64_t>(wanted_, 0);
    } else {
        wanted_ = std::clamp<int64_t>(wanted_, 0, clip_.Frames - 1);
    }
    if (cutView_ && (!map_ || cut_ >= map_->Cuts().size())) {
        cutView_ = false;
    }
    for (const PreviewKey key : earlyKeys_) {
        Take(key);
    }
    earlyKeys_.clear();
    if (!sourceView_) {
        ShowView();
    }
}

void PreviewController::ShowView() {
    const std::string name = ExtractFileName(path_) + " - Preview";
    if (cutView_) {
        view_.SetTitle(name + " (cut " + std::to_string(cut_ + 1) + " of " +
                       std::to_string(map_->Cuts().size()) + ")");
        return;
    }
    if (sourceView_) {
        view_.SetTitle(name + " (source)");
        view_.SetSlider(sourceClip_.Frames, wanted_);
        view_.SetMarks({}, map_->Ranges());
        return;
    }
    view_.SetTitle(name);
    view_.SetSlider(clip_.Frames, wanted_);
    view_.SetMarks(map_ ? map_->Cuts() : std::vector<int64_t>{}, {});
}

std::string PreviewController::Info(int64_t frame) const {
    if (!map_) {
        return PreviewInfo(frame, clip_);
    }
    if (sourceView_) {
        return PreviewInfo(frame, sourceClip_) + "   source   " + map_->SourceText(frame) + "   " +
               (map_->Kept(frame) ? "kept" : "dropped");
    }
    std::string info = PreviewInfo(frame, clip_) + "   ";
    const FrameOrigin origin = map_->Origin(frame);
    info += origin.Added() ? "black frame of a fade" : map_->SourceText(origin.SourceFrame);
    const std::vector<int64_t>& cuts = map_->Cuts();
    const auto cut = std::find(cuts.begin(), cuts.end(), frame);
    if (cut != cuts.end()) {
        info += "   cut " + std::to_string(cut - cuts.begin() + 1) + " of " +
                std::to_string(cuts.size());
    }
    return info;
}

ScriptOpening PreviewController::StartChild() {
    // One child at a time: the last one has ended before the next starts.
    child_.reset();
    ScriptOpening opening;
    try {
        child_ = starter_(
            path_, PreviewOf::Script, [this] { return WhileWaiting(); }, opening);
    } catch (const std::runtime_error& error) {
        child_.reset();
        opening.Result = ScriptOpening::Outcome::NoAviSynth;
        opening.Error = error.what();
    }
    return opening;
}

std::string PreviewController::StartSourceChild() {
    sourceChild_.reset();
    ScriptOpening opening;
    try {
        sourceChild_ = starter_(
            path_, PreviewOf::Sources, [this] { return WhileWaiting(); }, opening);
    } catch (const std::runtime_error& error) {
        sourceChild_.reset();
        return "The sources cannot be shown: " + std::string(error.what()) + ".";
    }
    std::string text = OpeningText(opening, "The sources of " + path_);
    if (text.empty() && !sourceChild_) {
        text = "The sources of " + path_ + ":\n\nAviSynth gives no frames.";
    }
    if (!text.empty()) {
        sourceChild_.reset();
        return text;
    }
    sourceClip_ = opening.Clip;
    return {};
}

bool PreviewController::ShowsWanted() const {
    if (shown_ < 0 && !shownCutView_) {
        return false;
    }
    if (cutView_) {
        return shownCutView_ && shownCut_ == cut_;
    }
    return !shownCutView_ && shownSource_ == sourceView_ && shown_ == wanted_;
}

std::optional<FrameAnswer> PreviewController::Fetch(FrameView view, int64_t number) {
    if (const FrameImage* image = cache_.Find(view, number)) {
        FrameAnswer answer;
        answer.Result = FrameAnswer::Outcome::Shown;
        answer.Number = number;
        answer.Image = *image;
        return answer;
    }
    const unsigned generation = generation_;
    std::unique_ptr<PreviewChild>& child = view == kSourceFrames ? sourceChild_ : child_;
    if (!child || !child->Running()) {
        // The last child ended with a frame that failed it; a new one serves the next.
        if (view == kSourceFrames) {
            const ClipFacts before = sourceClip_;
            const std::string failure = StartSourceChild();
            if (generation != generation_ || closed_) {
                return std::nullopt;
            }
            if (!failure.empty() || sourceClip_ != before) {
                FrameAnswer answer;
                answer.Number = number;
                answer.Result = FrameAnswer::Outcome::Failed;
                answer.Error = failure.empty() ? "The sources changed: press F5." : failure;
                return answer;
            }
        } else {
            const ScriptOpening opening = StartChild();
            if (generation != generation_ || closed_) {
                return std::nullopt;
            }
            if (!child_ || opening.Result != ScriptOpening::Outcome::Opened ||
                opening.Clip != clip_) {
                // The script gives something else now: shown as a new opening.
                openedGeneration_ = generation_ - 1;
                return std::nullopt;
            }
        }
    }
    FrameAnswer answer = child->Frame(number, limitSeconds_, [this] { return WhileWaiting(); });
    if (generation != generation_ || closed_) {
        return std::nullopt;  // the script is opened anew, or the window is gone: it is stale
    }
    if (answer.Result == FrameAnswer::Outcome::Shown) {
        cache_.Keep(view, number, answer.Image);
    }
    return answer;
}

void PreviewController::ShowAnswer(const FrameAnswer& answer) {
    const int64_t number = answer.Number;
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
}

void PreviewController::ShowWanted() {
    const unsigned generation = generation_;
    if ((sourceView_ || cutView_) && !sourceChild_ && sourceFailure_.empty()) {
        // Started the first time the source is asked for.
        sourceFailure_ = StartSourceChild();
        if (generation != generation_ || closed_) {
            return;
        }
        if (sourceFailure_.empty() && sourceView_) {
            wanted_ = std::clamp<int64_t>(wanted_, 0, sourceClip_.Frames - 1);
        }
    }
    const bool viewChanged = shown_ < 0 || shownSource_ != sourceView_ || shownCutView_;
    if (cutView_) {
        ShowCut();
        return;
    }
    const bool source = sourceView_;
    const int64_t number = wanted_;
    if (source && !sourceFailure_.empty()) {
        view_.SetTitle(ExtractFileName(path_) + " - Preview (source)");
        view_.SetSlider(0, 0);
        view_.SetMarks({}, {});
        view_.SetInfo({});
        view_.ShowText(sourceFailure_);
        shown_ = number;
        shownSource_ = true;
        shownCutView_ = false;
        return;
    }
    const std::optional<FrameAnswer> answer = Fetch(source ? kSourceFrames : kScriptFrames, number);
    if (!answer || source != sourceView_ || cutView_) {
        return;  // stale, or another view was asked for meanwhile: the loop shows that
    }
    ShowAnswer(*answer);
    shown_ = number;
    shownSource_ = source;
    shownCutView_ = false;
    if (!source) {
        place_.Script = path_;
        place_.Frame = number;
    }
    view_.SetInfo(Info(number));
    if (viewChanged) {
        ShowView();
    } else if (wanted_ == number) {
        view_.SetSlider(ViewClip().Frames, number);
    }
}

void PreviewController::ShowCut() {
    const size_t cut = cut_;
    const std::vector<KeptRange>& ranges = map_->Ranges();
    std::vector<LabelledFrame> frames;
    if (!sourceFailure_.empty()) {
        view_.ShowText(sourceFailure_);
    } else {
        for (const CutFrame& frame : CutFrames(ranges[cut], ranges[cut + 1])) {
            if (frame.Source >= sourceClip_.Frames) {
                continue;  // a range past the end of the sources shows nothing there
            }
            const std::optional<FrameAnswer> answer = Fetch(kSourceFrames, frame.Source);
            if (!answer || !cutView_ || cut_ != cut) {
                return;  // stale, or another cut asked for: the loop shows that
            }
            if (answer->Result != FrameAnswer::Outcome::Shown) {
                ShowAnswer(*answer);
                frames.clear();
                break;
            }
            const std::string text = map_->SourceText(frame.Source);
            const std::string prefix = "source ";
            frames.push_back(
                {answer->Image,
                 frame.Dropped
                     ? "dropped " + (text.starts_with(prefix) ? text.substr(prefix.size()) : text)
                     : text,
                 frame.Dropped});
        }
    }
    if (!frames.empty()) {
        view_.ShowFrames(frames);
    }
    shownCutView_ = true;
    shownCut_ = cut;
    ShowView();
    const int64_t scriptFrame = map_->Cuts()[cut];
    view_.SetInfo("Cut " + std::to_string(cut + 1) + " of " + std::to_string(map_->Cuts().size()) +
                  " at frame " + std::to_string(scriptFrame) + "   " +
                  map_->SourceText(ranges[cut].Last) + " | " +
                  map_->SourceText(ranges[cut + 1].First));
}

}  // namespace morvek
