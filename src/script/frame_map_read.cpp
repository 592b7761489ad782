// Reading a written script back into its frame map: only the lines the composer writes, each in
// the exact form it writes them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"
#include "script/frame_map.h"
#include "script/script_cursor.h"

namespace morvek {

namespace {

// AviSynth counts frames in 32 bits; a script beyond that is not one it plays.
constexpr int64_t kMaxInt = std::numeric_limits<int32_t>::max();

// The lines of a script, without their line breaks; an empty last line (after the last break)
// is no line.
std::vector<std::string_view> ScriptLines(std::string_view text) {
    std::vector<std::string_view> lines = Split(text, '\n');
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    for (auto& line : lines) {
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
    }
    return lines;
}

std::optional<std::vector<std::string>> SourceLinePaths(std::string_view line) {
    std::vector<std::string> paths;
    ScriptCursor cursor(line);
    do {
        if (!cursor.Take("AVISource(")) {
            return std::nullopt;
        }
        auto path = cursor.TakeString();
        if (!path || !cursor.Take(")")) {
            return std::nullopt;
        }
        paths.push_back(std::move(*path));
    } while (cursor.Take("+"));
    if (!cursor.AtEnd()) {
        return std::nullopt;
    }
    return paths;
}

// "Crop(left,top,width,height)" with integers, as the crop fields give them.
bool IsCropLine(std::string_view line) {
    ScriptCursor cursor(line);
    if (!cursor.Take("Crop(")) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if ((i > 0 && !cursor.Take(",")) || !cursor.TakeInteger(true)) {
            return false;
        }
    }
    return cursor.Take(")") && cursor.AtEnd();
}

bool IsLoadPluginLine(std::string_view line) {
    ScriptCursor cursor(line);
    return cursor.Take("LoadPlugin(") && cursor.TakeString() && cursor.Take(")") && cursor.AtEnd();
}

// The lines the composer writes after the range line that keep every frame where it is.
bool KeepsFrames(std::string_view line) {
    static constexpr std::array<std::string_view, 13> kLines = {
        "FieldDeinterlace(blend=false)",
        "SmoothDeinterlace(lacethresh=15, edgethresh=15)",
        "FluxSmooth(5,7)",
        "FluxSmooth(7,7)",
        "FluxSmooth(10,15)",
        "# ConvertToYV12 needs an even width and height: an odd last column or row is cut off",
        "# ConvertToYV12 needs an even width and height: the last column and row are cut off",
        "# ConvertToYV12 needs an even width and height: the last column is cut off",
        "# ConvertToYV12 needs an even width and height: the last row is cut off",
        "Crop(0,0,-(Width%2),-(Height%2))",
        "ConvertToYV12()",
        "fft3dgpu(OH=16,OW=16,BH=48,BW=48,BT=4,plane=4,Sigma=2,Sharpen=1)",
        "AutoCrop(0, 4, 2, 2, 2, 2, 2, 40, 10)",
    };
    return line == "last" || std::find(kLines.begin(), kLines.end(), line) != kLines.end() ||
           IsCropLine(line) || IsLoadPluginLine(line);
}

// The length of the fade in and out line, "Reverse.FadeOut(n).Reverse.FadeOut2(n)".
std::optional<int64_t> FadeInOutLength(std::string_view line) {
    ScriptCursor cursor(line);
    if (!cursor.Take("Reverse.FadeOut(")) {
        return std::nullopt;
    }
    const auto length = cursor.TakeInteger(false);
    if (!length || !cursor.Take(").Reverse.FadeOut2(") || cursor.TakeInteger(false) != length ||
        !cursor.Take(")") || !cursor.AtEnd()) {
        return std::nullopt;
    }
    return length;
}

}  // namespace

class FrameMapReader {
  public:
    FrameMapReader(FrameMap& map, std::optional<int64_t> sourceFrames)
        : map_(map), sourceFrames_(sourceFrames) {}

    // "Trim(a,b)+Trim(c,d)…", the pieces after the first with the cross-fade's fade in and out,
    // the first with its fade out only.
    bool ReadRangeLine(std::string_view line) {
        ScriptCursor cursor(line);
        do {
            const bool first = map_.ranges_.empty();
            if (!cursor.Take("Trim(")) {
                return false;
            }
            const auto from = cursor.TakeInteger(true);
            const auto to = from && cursor.Take(",") ? cursor.TakeInteger(true) : std::nullopt;
            if (!to || !cursor.Take(")") || !AddRange(*from, *to)) {
                return false;
            }
            const bool fades = first ? cursor.Take(".FadeOut2(")
                                     : cursor.Take(".Reverse.FadeOut(") &&
                                           TakeCrossFadeLength(cursor) &&
                                           cursor.Take(").Reverse.FadeOut2(");
            if (first) {
                map_.crossFade_ = fades;
            } else if (fades != map_.crossFade_) {
                return false;
            }
            if (fades && (!TakeCrossFadeLength(cursor) || !cursor.Take(")"))) {
                return false;
            }
        } while (cursor.Take("+"));
        return cursor.AtEnd();
    }

    // The place of each piece in the range line's clip, and the whole clip's frame count.
    bool LayOutPieces() {
        int64_t start = 0;
        map_.pieceStarts_.reserve(map_.ranges_.size());
        for (const auto& range : map_.ranges_) {
            map_.pieceStarts_.push_back(start);
            start += PieceFrames(range, map_.pieceStarts_.size() == 1);
            if (start > kMaxInt) {
                return false;
            }
        }
        map_.rangeLineFrames_ = start;
        return true;
    }

  private:
    bool TakeCrossFadeLength(ScriptCursor& cursor) {
        const auto length = cursor.TakeInteger(false);
        if (!length || (crossFadeRead_ && *length != map_.crossFadeLength_)) {
            return false;
        }
        crossFadeRead_ = true;
        map_.crossFadeLength_ = *length;
        return true;
    }

    // What Trim(from,to) keeps of the joined sources: AviSynth clamps the first frame into the
    // clip, reads an end of 0 as the clip's last frame and a negative one as a frame count, and
    // clamps the last frame between the first and the clip's last. Without the clip's length,
    // only what does not depend on it is known.
    bool AddRange(int64_t from, int64_t to) {
        const int64_t clipLast = sourceFrames_ ? *sourceFrames_ - 1 : kMaxInt;
        if (clipLast < 0 || (to == 0 && !sourceFrames_)) {
            return false;
        }
        const int64_t first = std::clamp<int64_t>(from, 0, clipLast);
        const int64_t last = to == 0 ? clipLast : to < 0 ? first - to - 1 : to;
        if (last > kMaxInt) {
            return false;
        }
        map_.ranges_.push_back({first, std::clamp(last, first, clipLast)});
        return true;
    }

    // FadeOut2(n) dissolves into n + 2 black frames over the clip's last n: the clip grows by two,
    // or to n + 2 when it is shorter than n. Reverse.FadeOut(n).Reverse does the same at the
    // start with n + 1.
    int64_t PieceFrames(const KeptRange& range, bool first) const {
        const int64_t kept = range.Last - range.First + 1;
        if (!map_.crossFade_) {
            return kept;
        }
        const int64_t fadedIn = first ? kept : std::max(kept, map_.crossFadeLength_) + 1;
        return std::max(fadedIn, map_.crossFadeLength_) + 2;
    }

    FrameMap& map_;
    std::optional<int64_t> sourceFrames_;
    bool crossFadeRead_ = false;
};

std::optional<std::vector<std::string>> FrameMap::SourcePaths(std::string_view scriptText) {
    const size_t lineEnd = scriptText.find('\n');
    std::string_view line = scriptText.substr(0, lineEnd);
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return SourceLinePaths(line);
}

std::optional<FrameMap> FrameMap::Read(std::string_view scriptText,
                                       std::vector<SourceFile> sources) {
    const std::vector<std::string_view> lines = ScriptLines(scriptText);
    if (lines.size() < 2) {
        return std::nullopt;
    }
    const auto paths = SourceLinePaths(lines[0]);
    if (!paths || paths->size() != sources.size()) {
        return std::nullopt;
    }
    std::optional<int64_t> sourceFrames = 0;
    for (const auto& source : sources) {
        sourceFrames = source.Frames && sourceFrames ? std::optional(*sourceFrames + *source.Frames)
                                                     : std::nullopt;
    }

    FrameMap map;
    FrameMapReader reader(map, sourceFrames);
    if (!reader.ReadRangeLine(lines[1]) || !reader.LayOutPieces()) {
        return std::nullopt;
    }
    for (size_t i = 2; i < lines.size(); ++i) {
        if (KeepsFrames(lines[i])) {
            continue;
        }
        const auto fade = FadeInOutLength(lines[i]);
        if (!fade || map.fadeInOut_) {
            return std::nullopt;
        }
        map.fadeInOut_ = fade;
    }

    // The fade in and out over the whole clip, as the cross-fade's over each piece.
    map.frames_ = map.rangeLineFrames_;
    if (map.fadeInOut_) {
        const int64_t fadedIn = std::max(map.rangeLineFrames_, *map.fadeInOut_) + 1;
        map.leadingFadeBlack_ = fadedIn - map.rangeLineFrames_;
        map.frames_ = std::max(fadedIn, *map.fadeInOut_) + 2;
        if (map.frames_ > kMaxInt) {
            return std::nullopt;
        }
    }
    map.sources_ = std::move(sources);
    map.IndexRanges();
    return map;
}

}  // namespace morvek
