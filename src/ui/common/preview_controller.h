#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avisynth/preview_child.h"
#include "model/window_model.h"
#include "script/frame_map.h"  // KeptRange
#include "ui/common/preview_cache.h"

namespace morvek {

// One frame of the cut view with the label under it ("source frame 3518", "dropped 3519").
struct LabelledFrame {
    FrameImage Image;
    std::string Label;
    bool Dropped = false;  // drawn marked as a frame the job dropped
};

// What a toolkit's preview window shows; the controller decides what, the window only draws.
class PreviewView {
  public:
    virtual ~PreviewView() = default;
    virtual void SetTitle(const std::string& title) = 0;
    // The slider over the clip's frames (0: no clip, the slider is disabled) and its position.
    virtual void SetSlider(int64_t frames, int64_t position) = 0;
    // The picture, drawn 1:1 when it fits the screen's work area, else scaled down with its
    // aspect kept (FitPicture); the window takes the picture's size.
    virtual void ShowFrame(const FrameImage& image) = 0;
    // A text in place of the picture: why AviSynth made no frame, or no clip.
    virtual void ShowText(const std::string& text) = 0;
    // The line below the slider: frame number, time and size.
    virtual void SetInfo(const std::string& text) = 0;
    // Every few dozen milliseconds while the child works: the windows repaint and take input.
    virtual void HandleEvents() = 0;
    // Marks on the slider: the cuts (script view: script frames), or the kept ranges (source
    // view: drawn differently from the dropped parts). Both empty: no marks.
    virtual void SetMarks(const std::vector<int64_t>& cuts, const std::vector<KeptRange>& kept) = 0;
    // The cut view: up to six frames side by side, each with its label, scaled together to fit
    // the work area with the aspect kept (in place of the picture; SetSlider/ShowFrame end it).
    virtual void ShowFrames(const std::vector<LabelledFrame>& frames) = 0;
};

// The keys the preview steps with.
enum class PreviewKey {
    Previous,
    Next,
    SecondBack,
    SecondOn,
    First,
    Last,
    PreviousCut,  // Ctrl+Left
    NextCut,      // Ctrl+Right
    SwitchView,   // Tab: script frames <-> source frames
    CutView,      // C: cut view on/off
    Back,         // Esc: leaves the cut view (nothing else)
};

// Starts the child for a script (PreviewChild::Start with the program and limit bound): one that
// serves the script's frames, or the frames of the sources its first line opens.
using PreviewStarter = std::function<std::unique_ptr<PreviewChild>(
    const std::string& path, PreviewOf what, const std::function<bool()>& whileWaiting,
    ScriptOpening& opening)>;

// The size the picture is drawn at: the frame's own when it fits `room` (what the screen's work
// area leaves for the picture beside the window's frame and controls), else the largest that fits
// with the frame's aspect kept (at least 1x1).
struct PictureSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};
PictureSize FitPicture(int frameWidth, int frameHeight, int roomWidth, int roomHeight);

// "Frame 12 of 1500   0:00:00.480   720x576": the frame's number (from 0), its start time as
// h:mm:ss.fff and the frame's size.
std::string PreviewInfo(int64_t frame, const ClipFacts& clip);

// The map of the script at `path` when AviSynth's clip of it has `frames` frames, the number of
// frames the map says; nothing for a script that cannot be read, one of another form, or one whose
// frames the map does not account for.
std::optional<FrameMap> ReadPreviewMap(const std::string& path, int64_t frames);

// The preview's logic without a toolkit: which script and frame it shows, the one child that
// serves its frames, and what the user asked for meanwhile. Every request only records what the
// user wants and then works until the window shows it; a request made while the controller waits
// for the child (from the events it handles) is taken up when the wait ends, so that moving the
// slider quickly asks only for the frames still wanted.
class PreviewController {
  public:
    // `place` (the window model's) gets the script and the frame shown.
    PreviewController(PreviewView& view, PreviewStarter starter, int limitSeconds,
                      PreviewPlace& place);
    ~PreviewController();
    PreviewController(const PreviewController&) = delete;
    PreviewController& operator=(const PreviewController&) = delete;

    // Shows `path`: a script not shown yet from the frame `place` remembers for it (else 0); the
    // script shown already anew at its frame.
    void Open(const std::string& path);
    // A script was written: shown anew at the same frame when it is the one shown.
    void ScriptWritten(const std::string& path);
    void GoTo(int64_t frame);  // clamped to the clip
    // Steps from the frame wanted; keys pressed while the script opens count, in order, once it
    // is open.
    void Key(PreviewKey key);
    // The window closes: the child ends.
    void Close();

    const std::string& Path() const { return path_; }
    int64_t Frame() const { return shown_; }
    // Whether the child is waited for now.
    bool Working() const { return working_; }
    // Whether the cut view is shown (Esc leaves it rather than closing the window).
    bool CutViewShown() const { return cutView_; }
    // Whether the slider and the frames are the source's.
    bool SourceViewShown() const { return sourceView_; }
    // The map of the script shown, when it has one.
    const std::optional<FrameMap>& Map() const { return map_; }

  private:
    // The two kinds of frames: a cached frame is kept as one of a view.
    enum FrameView : int { kScriptFrames = 0, kSourceFrames = 1 };

    void Work();
    // What `key` asks for, recorded.
    void Take(PreviewKey key);
    // The frame `key` leads to from the one wanted, within the clip.
    int64_t Step(PreviewKey key) const;
    void SwitchView();
    void EnterCutView();
    void LeaveCutView();
    const ClipFacts& ViewClip() const { return sourceView_ ? sourceClip_ : clip_; }
    // The marks Ctrl+Left/Right go between in this view.
    std::vector<int64_t> ViewMarks() const;
    void Reopen();
    // Starts a child for the script; none when it gives no clip.
    ScriptOpening StartChild();
    // Starts the child of the sources; a text when it gives no frames.
    std::string StartSourceChild();
    // Whether the window shows what the user wants.
    bool ShowsWanted() const;
    void ShowWanted();
    void ShowAnswer(const FrameAnswer& answer);
    void ShowCut();
    // Frame `number` of `view`, from the cache or the view's child; nothing once the request is
    // stale (the script opened anew, the window closed).
    std::optional<FrameAnswer> Fetch(FrameView view, int64_t number);
    // Shows the slider, marks and title of the view.
    void ShowView();
    std::string Info(int64_t frame) const;
    // After an exception: ends the child and says `reason` in place of the picture.
    void Failed(const std::string& reason);
    // The child's wait: handles the window's events; false once the window closed.
    bool WhileWaiting();

    PreviewView& view_;
    PreviewStarter starter_;
    int limitSeconds_;
    PreviewPlace& place_;
    std::unique_ptr<PreviewChild> child_;
    std::unique_ptr<PreviewChild> sourceChild_;  // started the first time the source is shown
    std::string path_;
    ClipFacts clip_;
    ClipFacts sourceClip_;
    std::string sourceFailure_;  // why the source gives no frames, once it was asked
    std::optional<FrameMap> map_;
    FrameCache cache_;
    bool sourceView_ = false;
    bool cutView_ = false;
    size_t cut_ = 0;  // the cut the cut view shows
    // What the window shows: a frame of a view, or the cut view of a cut.
    bool shownSource_ = false;
    bool shownCutView_ = false;
    size_t shownCut_ = 0;
    bool opened_ = false;      // the script gave a clip the preview can show
    unsigned generation_ = 0;  // counts the times the script was asked to be opened
    unsigned openedGeneration_ = 0;
    int64_t wanted_ = 0;
    // Keys pressed while the script is opened, taken up in order once its clip is known.
    std::vector<PreviewKey> earlyKeys_;
    int64_t shown_ = -1;  // -1: nothing shown of this opening yet
    bool working_ = false;
    bool closed_ = false;
};

}  // namespace morvek
