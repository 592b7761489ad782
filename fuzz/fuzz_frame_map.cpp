// The frame map's reader over a script file on /dev/shm. Input (libFuzzer's FuzzedDataProvider):
// a byte of which sources have a known frame count, a frame count per source, the script text.
// Properties of any map read: it names as many files as were given; its ranges lie in the
// sources; every range shows its frames once each, in order, and only in its own piece; each cut
// is the first frame that shows its range; ScriptFrameOf finds the first and last kept frame of
// each range; the same script with LF line ends reads the same.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/text.h"
#include "fuzz_desktop.h"
#include "script/frame_map.h"

namespace {

using morvek::FrameMap;
using morvek::FrameOrigin;
using morvek::fuzz::Fail;

// Walks every frame of maps up to this length.
constexpr int64_t kWalkedFrames = 20000;

void CheckWalk(const FrameMap& map) {
    const auto& ranges = map.Ranges();
    std::vector<int64_t> next(ranges.size());
    for (size_t r = 0; r < ranges.size(); ++r) {
        next[r] = ranges[r].First;
    }
    size_t range = 0;
    for (int64_t frame = 0; frame < map.ScriptFrames(); ++frame) {
        const FrameOrigin origin = map.Origin(frame);
        if (origin.Range < range || origin.Range >= ranges.size()) {
            Fail("the ranges follow one another", std::to_string(frame));
        }
        range = origin.Range;
        if (!origin.Added()) {
            if (origin.SourceFrame != next[range] || origin.SourceFrame > ranges[range].Last) {
                Fail("a range shows its frames once each, in order", std::to_string(frame));
            }
            ++next[range];
        }
    }
    for (size_t r = 0; r < ranges.size(); ++r) {
        if (next[r] != ranges[r].Last + 1) {
            Fail("a range shows every frame it keeps", std::to_string(r));
        }
    }
}

void CheckMap(const FrameMap& map, const std::vector<morvek::SourceFile>& sources) {
    const auto& ranges = map.Ranges();
    if (ranges.empty() || map.ScriptFrames() < 1 ||
        map.ScriptFrames() > std::numeric_limits<int32_t>::max()) {
        Fail("a map keeps a range and at most AviSynth's frame count");
    }
    std::optional<int64_t> total = 0;
    for (const auto& source : sources) {
        total = total && source.Frames ? std::optional(*total + *source.Frames) : std::nullopt;
    }
    for (const auto& range : ranges) {
        if (range.First < 0 || range.Last < range.First || (total && range.Last >= *total)) {
            Fail("a range lies in the sources",
                 std::to_string(range.First) + ".." + std::to_string(range.Last));
        }
    }
    const auto& cuts = map.Cuts();
    if (cuts.size() != ranges.size() - 1) {
        Fail("a cut for each range after the first");
    }
    for (size_t i = 0; i < cuts.size(); ++i) {
        const FrameOrigin at = map.Origin(cuts[i]);
        const FrameOrigin before = map.Origin(cuts[i] - 1);
        if (at.Range != i + 1 || at.SourceFrame != ranges[i + 1].First ||
            (before.Range == i + 1 && !before.Added())) {
            Fail("a cut is the first frame that shows its range", std::to_string(cuts[i]));
        }
    }
    const size_t checked = std::min<size_t>(ranges.size(), 1000);
    for (size_t r = 0; r < checked; ++r) {
        for (const int64_t kept : {ranges[r].First, ranges[r].Last}) {
            const auto frame = map.ScriptFrameOf(kept);
            if (!frame || map.Origin(*frame).SourceFrame != kept || !map.Kept(kept)) {
                Fail("a kept frame is found where it is shown", std::to_string(kept));
            }
        }
    }
    map.Origin(-1);
    map.Origin(map.ScriptFrames());
    map.SourceText(ranges.back().Last);
    if (map.ScriptFrames() <= kWalkedFrames) {
        CheckWalk(map);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string scratch = morvek::fuzz::ScratchFolder();
    const std::string path = scratch + "out.avs";

    FuzzedDataProvider input(data, size);
    const auto known = input.ConsumeIntegral<uint8_t>();
    std::vector<int64_t> counts;
    for (int i = 0; i < 4; ++i) {
        counts.push_back(input.ConsumeIntegralInRange<int64_t>(0, 100000));
    }
    morvek::fuzz::PutFile(path, input.ConsumeRemainingBytesAsString());
    const std::string script = morvek::ReadFileBytes(path);

    const auto paths = FrameMap::SourcePaths(script);
    std::vector<morvek::SourceFile> sources;
    for (size_t i = 0; paths && i < paths->size(); ++i) {
        const bool isKnown = (known >> (i % 8) & 1) != 0;
        sources.push_back({(*paths)[i], isKnown ? std::optional(counts[i % 4]) : std::nullopt});
    }
    const auto map = FrameMap::Read(script, sources);
    if (!paths) {
        if (map || FrameMap::Read(script, {{"a.avi", 10}})) {
            Fail("a script without a source line has no map");
        }
        return 0;
    }
    if (!map) {
        return 0;
    }
    CheckMap(*map, sources);

    const auto lf = FrameMap::Read(morvek::ReplaceAll(script, "\r\n", "\n"), sources);
    if (!lf || lf->ScriptFrames() != map->ScriptFrames() || lf->Ranges() != map->Ranges() ||
        lf->Cuts() != map->Cuts()) {
        Fail("LF line ends read as CR LF ones");
    }
    return 0;
}
