#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "script/frame_map.h"

namespace morvek {

// Where Ctrl+Right leads from `frame` over marks in ascending order: the first mark after it,
// else the last of `frames` frames.
int64_t NextMark(const std::vector<int64_t>& marks, int64_t frame, int64_t frames);
// Where Ctrl+Left leads: the last mark before `frame`, else frame 0.
int64_t PreviousMark(const std::vector<int64_t>& marks, int64_t frame);
// The first and last frames of the kept ranges, ascending, each once: the marks of the source.
std::vector<int64_t> RangeBounds(const std::vector<KeptRange>& ranges);
// The index of the mark nearest `frame` (the earlier one of two as near); `marks` not empty.
size_t NearestMark(const std::vector<int64_t>& marks, int64_t frame);
// Where each cut is in the source: the first frame of each kept range after the first.
std::vector<int64_t> CutsInSource(const std::vector<KeptRange>& ranges);

// One frame of the cut view: a source frame, and whether the job dropped it.
struct CutFrame {
    int64_t Source = 0;
    bool Dropped = false;
    friend bool operator==(const CutFrame&, const CutFrame&) = default;
};
// The frames that show the cut from `before` to `after`: the last two kept before it, the first
// and last frame the job dropped between them (when it dropped any), the first two kept after it.
std::vector<CutFrame> CutFrames(const KeptRange& before, const KeptRange& after);

// The source frame script frame `scriptFrame` shows; for a black frame a fade added, the frame
// of its range next to it.
int64_t SourceFrameShown(const FrameMap& map, int64_t scriptFrame);
// The script frame that shows `sourceFrame`, or for a dropped one the first kept frame after it;
// after the last kept frame, the script's last frame.
int64_t ScriptFrameShowing(const FrameMap& map, int64_t sourceFrame);

}  // namespace morvek
