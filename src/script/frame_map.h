#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvek {

// A run of source frames a job kept, in the frames of the joined sources (first to last, both
// kept).
struct KeptRange {
    int64_t First = 0;
    int64_t Last = 0;
    friend bool operator==(const KeptRange&, const KeptRange&) = default;
};

// What one script frame shows: a frame of the joined sources (faded or not), or a black frame a
// fade added (SourceFrame -1).
struct FrameOrigin {
    int64_t SourceFrame = -1;
    size_t Range = 0;    // the kept range it belongs to (the one the fade was added to)
    bool Faded = false;  // dimmed by a fade; it still shows its source frame
    bool Added() const { return SourceFrame < 0; }
    friend bool operator==(const FrameOrigin&, const FrameOrigin&) = default;
};

// One source file as the script's first line opens it: the file as the user named it and its
// frame count where it is known.
struct SourceFile {
    std::string Path;
    std::optional<int64_t> Frames;
};

// The files of `paths` (as SourcePaths gives them) with the frame counts a Video for Windows
// source gives: that of an AVI file's first video stream; unknown for an AVS script (its frames
// come from its own filters) and for anything that cannot be read as an AVI file.
std::vector<SourceFile> SourceFilesOf(const std::vector<std::string>& paths);

// Which source frame every frame of a script shows, for a script written from a job's kept
// ranges: its first line opens and joins the sources, its second keeps the ranges (with the
// cross-fade's fades), then lines that keep the number of frames, and the fade in and out. Any
// other script has no map: nothing is guessed.
//
// A Trim past the end of the joined sources keeps less than it names (AviSynth clamps it to the
// last frame); where the frame count of a source is not known, neither is that, and the map takes
// the ranges as written. The caller then compares ScriptFrames() with the frame count AviSynth
// gives for the script and uses no map when they differ. The counts agree all the same where such a
// range names a single frame, or fewer frames than a fade over it lasts: its frames past the end
// are then not the ones shown.
class FrameMap {
  public:
    // The map of `scriptText`; `sources` are the files of its first line, in order, with their
    // frame counts where known. Nothing for a script of any other form.
    static std::optional<FrameMap> Read(std::string_view scriptText,
                                        std::vector<SourceFile> sources);
    // The files the first line of a script of that form opens, in order; nothing for another.
    static std::optional<std::vector<std::string>> SourcePaths(std::string_view scriptText);

    int64_t ScriptFrames() const;
    // Outside the script's frames: an added frame of the first or the last range.
    FrameOrigin Origin(int64_t scriptFrame) const;
    const std::vector<KeptRange>& Ranges() const;
    // The script frame of each cut: the first frame that shows a frame of each kept range after
    // the first (black frames a fade added are skipped).
    const std::vector<int64_t>& Cuts() const;
    // The script frame that shows `sourceFrame`, or for a frame the job dropped the first kept
    // frame after it; nothing after the last kept one.
    std::optional<int64_t> ScriptFrameOf(int64_t sourceFrame) const;
    bool Kept(int64_t sourceFrame) const;
    // "source frame 345 of part2.avi": the frame within its file when the lengths of the files
    // before it are known, else its number in the joined sources ("source frame 345").
    std::string SourceText(int64_t sourceFrame) const;

  private:
    friend class FrameMapReader;
    FrameMap() = default;
    // Where range `range` starts in the clip of the range line, its black frames included.
    int64_t PieceStart(size_t range) const { return pieceStarts_[range]; }
    int64_t LeadingBlack(size_t range) const;
    FrameOrigin PieceOrigin(size_t range, int64_t frame) const;
    // The kept range that shows `sourceFrame` (the one whose frames reach furthest where several
    // do), else the first one that starts after it; nothing after the last kept frame.
    std::optional<size_t> RangeAtOrAfter(int64_t sourceFrame) const;
    void IndexRanges();

    std::vector<KeptRange> ranges_;
    std::vector<int64_t> pieceStarts_;
    std::vector<int64_t> cuts_;
    // The ranges ordered by their first frame, and for each place in that order the range
    // among it and those before it whose last frame is the latest.
    std::vector<size_t> byFirst_;
    std::vector<size_t> furthest_;
    std::vector<SourceFile> sources_;
    bool crossFade_ = false;
    int64_t crossFadeLength_ = 0;
    std::optional<int64_t> fadeInOut_;
    int64_t rangeLineFrames_ = 0;
    int64_t leadingFadeBlack_ = 0;  // the black frames the fade in adds before them
    int64_t frames_ = 0;
};

}  // namespace morvek
