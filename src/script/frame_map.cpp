/*
 * Translates between script frames and source frames by binary search over tables sorted in
 * advance. IndexRanges derives the cuts and the source-order tables from the ranges, piece starts
 * and fade settings, so those must be in place before it runs. From a script frame, Origin finds
 * the piece and PieceOrigin places the frame inside it; in the other direction, ScriptFrameOf and
 * Kept both go through RangeAtOrAfter. The lookups change nothing in the map.
 */
#include "script/frame_map.h"

#include <algorithm>
#include <numeric>

#include "base/path.h"
#include "base/text.h"
#include "script/avi_probe.h"

namespace morvek {

namespace {

// The file name of a path as AviSynth is given it: a Windows name, or a POSIX one under Wine.
std::string_view FileNameOf(std::string_view path) {
    // The later of the two starts wins, so a folder separator of either style is left out of the
    // name.
    return path.substr(
        std::max(FileNameStart(path, PathStyle::Windows), FileNameStart(path, PathStyle::Posix)));
}

}  // namespace

std::vector<SourceFile> SourceFilesOf(const std::vector<std::string>& paths) {
    std::vector<SourceFile> files;
    files.reserve(paths.size());
    for (const auto& path : paths) {
        SourceFile file{path, std::nullopt};
        if (!EqualsIgnoringAsciiCase(ExtractFileExt(FileNameOf(path)), ".avs")) {
            // The count can still be empty when the probe succeeds, as a header may lack it.
            if (const auto header = ProbeAviFrameSize(path)) {
                file.Frames = header->Frames;
            }
        }
        files.push_back(std::move(file));
    }
    return files;
}

// Appends to cuts_ and furthest_, so it is meant to run once per map.
void FrameMap::IndexRanges() {
    cuts_.reserve(ranges_.empty() ? 0 : ranges_.size() - 1);
    for (size_t range = 1; range < ranges_.size(); ++range) {
        cuts_.push_back(leadingFadeBlack_ + PieceStart(range) + LeadingBlack(range));
    }
    byFirst_.resize(ranges_.size());
    std::iota(byFirst_.begin(), byFirst_.end(), size_t{0});
    // Ranges may overlap or stand out of source order in the script, hence the separate order;
    // stable, so equal starts keep script order.
    std::stable_sort(byFirst_.begin(), byFirst_.end(),
                     [this](size_t a, size_t b) { return ranges_[a].First < ranges_[b].First; });
    furthest_.reserve(byFirst_.size());
    for (const size_t range : byFirst_) {
        const bool further =
            furthest_.empty() || ranges_[range].Last > ranges_[furthest_.back()].Last;
        furthest_.push_back(further ? range : furthest_.back());
    }
}

// Each piece after the first starts with the black frames of the cross-fade's fade in: as many
// as make the piece one frame longer than the fade, at least one.
int64_t FrameMap::LeadingBlack(size_t range) const {
    if (!crossFade_ || range == 0) {
        return 0;
    }
    const int64_t kept = ranges_[range].Last - ranges_[range].First + 1;
    // With a fade of 25, a piece keeping 10 frames gets 16 black ones (26 in all); one keeping 30
    // gets a single one.
    return std::max(kept, crossFadeLength_) + 1 - kept;
}

// A fade dims the frames it dissolves over and adds black ones after them (Dissolve into a
// blank clip); a fade longer than the clip dims all of it.
FrameOrigin FrameMap::PieceOrigin(size_t range, int64_t frame) const {
    const KeptRange& kept = ranges_[range];
    const int64_t keptFrames = kept.Last - kept.First + 1;
    const int64_t lead = LeadingBlack(range);
    const int64_t shown = frame - lead;
    if (shown < 0 || shown >= keptFrames) {
        return {-1, range, false};
    }
    bool faded = false;
    // For a later piece keeping 30 frames with a fade of 10, lead is 1: shown frames 0 to 9 fade
    // in, and piece frames 21 to 30 fade out.
    if (crossFade_) {
        // The fade out covers the last frames of the fade in's clip, its black frames included.
        faded = frame >= lead + keptFrames - crossFadeLength_ ||
                (range > 0 && shown < crossFadeLength_);
    }
    return {kept.First + shown, range, faded};
}

int64_t FrameMap::ScriptFrames() const {
    return frames_;
}

FrameOrigin FrameMap::Origin(int64_t scriptFrame) const {
    const size_t lastRange = ranges_.size() - 1;
    if (scriptFrame < leadingFadeBlack_) {
        return {-1, 0, false};
    }
    const int64_t frame = scriptFrame - leadingFadeBlack_;
    if (frame >= rangeLineFrames_ || scriptFrame >= frames_) {
        return {-1, lastRange, false};
    }
    // The piece is the last one starting at or before the frame: with starts 0 and 31, frame 30 is
    // in piece 0 and frame 31 in piece 1.
    const auto after = std::upper_bound(pieceStarts_.begin(), pieceStarts_.end(), frame);
    const auto range = static_cast<size_t>(after - pieceStarts_.begin() - 1);
    FrameOrigin origin = PieceOrigin(range, frame - PieceStart(range));
    if (fadeInOut_ && !origin.Added()) {
        const int64_t fadedIn = leadingFadeBlack_ + rangeLineFrames_;
        origin.Faded = origin.Faded || frame < *fadeInOut_ || scriptFrame >= fadedIn - *fadeInOut_;
    }
    return origin;
}

const std::vector<KeptRange>& FrameMap::Ranges() const {
    return ranges_;
}

const std::vector<int64_t>& FrameMap::Cuts() const {
    return cuts_;
}

std::optional<size_t> FrameMap::RangeAtOrAfter(int64_t sourceFrame) const {
    // With ranges 0-99, 10-20 and 200-250, frame 50 has two starts before it, and the furthest
    // reach among them is range 0-99, which shows it. Frame 150 lies past that reach, so 200-250
    // is returned.
    const auto after = std::upper_bound(
        byFirst_.begin(), byFirst_.end(), sourceFrame,
        [this](int64_t frame, size_t range) { return frame < ranges_[range].First; });
    const auto place = static_cast<size_t>(after - byFirst_.begin());
    if (place > 0 && ranges_[furthest_[place - 1]].Last >= sourceFrame) {
        return furthest_[place - 1];
    }
    if (place < byFirst_.size()) {
        return byFirst_[place];
    }
    return std::nullopt;
}

std::optional<int64_t> FrameMap::ScriptFrameOf(int64_t sourceFrame) const {
    const auto range = RangeAtOrAfter(sourceFrame);
    if (!range) {
        return std::nullopt;
    }
    const KeptRange& kept = ranges_[*range];
    return leadingFadeBlack_ + PieceStart(*range) + LeadingBlack(*range) +
           (std::max(sourceFrame, kept.First) - kept.First);
}

bool FrameMap::Kept(int64_t sourceFrame) const {
    const auto range = RangeAtOrAfter(sourceFrame);
    // The range found may only start after the frame, which means the frame itself was dropped.
    return range && ranges_[*range].First <= sourceFrame;
}

std::string FrameMap::SourceText(int64_t sourceFrame) const {
    const std::string text = "source frame ";
    int64_t fileStart = 0;
    for (size_t i = 0; i < sources_.size(); ++i) {
        const auto& frames = sources_[i].Frames;
        const bool last = i + 1 == sources_.size();
        // The last file takes whatever remains, so its own length is not needed: after a file of
        // 300 frames, frame 645 is frame 345 of the second.
        if (last || (frames && sourceFrame < fileStart + *frames)) {
            return text + IntToStr(sourceFrame - fileStart) + " of " +
                   std::string(FileNameOf(sources_[i].Path));
        }
        if (!frames) {
            break;
        }
        fileStart += *frames;
    }
    return text + IntToStr(sourceFrame);
}

}  // namespace morvek
