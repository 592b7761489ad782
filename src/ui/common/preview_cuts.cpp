#include "ui/common/preview_cuts.h"

#include <algorithm>

namespace morvek {

int64_t NextMark(const std::vector<int64_t>& marks, int64_t frame, int64_t frames) {
    const auto next = std::upper_bound(marks.begin(), marks.end(), frame);
    return next != marks.end() ? std::min(*next, frames - 1) : frames - 1;
}

int64_t PreviousMark(const std::vector<int64_t>& marks, int64_t frame) {
    const auto next = std::lower_bound(marks.begin(), marks.end(), frame);
    return next != marks.begin() ? *std::prev(next) : 0;
}

std::vector<int64_t> RangeBounds(const std::vector<KeptRange>& ranges) {
    std::vector<int64_t> bounds;
    bounds.reserve(ranges.size() * 2);
    for (const KeptRange& range : ranges) {
        bounds.push_back(range.First);
        bounds.push_back(range.Last);
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    return bounds;
}

size_t NearestMark(const std::vector<int64_t>& marks, int64_t frame) {
    size_t nearest = 0;
    for (size_t i = 1; i < marks.size(); ++i) {
        // Marks need not ascend (ranges kept out of order): every one is looked at.
        if (std::abs(marks[i] - frame) < std::abs(marks[nearest] - frame)) {
            nearest = i;
        }
    }
    return nearest;
}

std::vector<int64_t> CutsInSource(const std::vector<KeptRange>& ranges) {
    std::vector<int64_t> cuts;
    for (size_t i = 1; i < ranges.size(); ++i) {
        cuts.push_back(ranges[i].First);
    }
    return cuts;
}

std::vector<CutFrame> CutFrames(const KeptRange& before, const KeptRange& after) {
    std::vector<CutFrame> frames;
    if (before.Last > before.First) {
        frames.push_back({before.Last - 1, false});
    }
    frames.push_back({before.Last, false});
    // Only a gap forward in the source was dropped at the cut; a range kept again or earlier
    // drops nothing there.
    if (after.First > before.Last + 1) {
        frames.push_back({before.Last + 1, true});
        if (after.First - 1 > before.Last + 1) {
            frames.push_back({after.First - 1, true});
        }
    }
    frames.push_back({after.First, false});
    if (after.Last > after.First) {
        frames.push_back({after.First + 1, false});
    }
    return frames;
}

int64_t SourceFrameShown(const FrameMap& map, int64_t scriptFrame) {
    const FrameOrigin origin = map.Origin(scriptFrame);
    if (!origin.Added()) {
        return origin.SourceFrame;
    }
    // A fade's black frames stand at the start or the end of their range.
    const KeptRange& range = map.Ranges()[origin.Range];
    return scriptFrame * 2 < map.ScriptFrames() ? range.First : range.Last;
}

int64_t ScriptFrameShowing(const FrameMap& map, int64_t sourceFrame) {
    return map.ScriptFrameOf(sourceFrame).value_or(map.ScriptFrames() - 1);
}

}  // namespace morvek
