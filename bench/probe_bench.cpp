// The frame-size probe on a small AVI and on a 3 GB one (the same header, the rest a hole in a
// sparse file), and against asking ffprobe the same question about the same files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>

#include "figures.h"
#include "script/avi_probe.h"
#include "support.h"

namespace morvek::bench {
namespace {

// 3221225472 bytes, past the signed 32-bit range; without LL the shift would overflow int.
constexpr int64_t kLargeSize = 3LL << 30;

// Makes both files and checks the probe's answer on each before anything is timed, so that a fast
// but wrong probe is not measured as a good one.
struct ProbeFixture {
    ProbeFixture() {
        const std::string avi = SmallAvi(720, 576);
        small = folder / "small.avi";
        large = folder / "large.avi";
        WriteFile(small, avi);
        WriteFile(large, avi);
        // Growing a file with truncate adds zeros without writing them, so both files start with
        // the same bytes and differ only in length.
        if (::truncate(large.c_str(), kLargeSize) != 0) {
            Fail("cannot make the 3 GB sparse file");
        }
        for (const auto& path : {small, large}) {
            const auto header = ProbeAviFrameSize(path);
            if (!header || header->Size != FrameSize{720, 576}) {
                Fail("ProbeAviFrameSize does not read 720x576 from " + path);
            }
        }
        ffprobe = FindOnPath("ffprobe");
        // Needs ffprobe set by the line above, since FfprobeArguments puts it first. Only the
        // small file is tried here; a failure on the large one shows up in BM_Ffprobe.
        if (!ffprobe.empty() && RunQuietly(FfprobeArguments(small)) != 0) {
            Fail("ffprobe does not accept the small AVI");
        }
    }

    // Asks for the width and height of the first video stream only; p=0 drops the section name,
    // leaving a line such as 720,576.
    std::vector<std::string> FfprobeArguments(const std::string& path) const {
        return {ffprobe,
                "-v",
                "error",
                "-select_streams",
                "v:0",
                "-show_entries",
                "stream=width,height",
                "-of",
                "csv=p=0",
                path};
    }

    TempFolder folder;
    std::string small;
    std::string large;
    std::string ffprobe;  // empty when not installed
};

// Built once, by whichever benchmark runs first, and kept until exit, so references into it stay
// valid through a timed loop.
ProbeFixture& Fixture() {
    static auto fixture = std::make_unique<ProbeFixture>();
    return *fixture;
}

const std::string& PathFor(benchmark::State& state) {
    return state.range(0) == 0 ? Fixture().small : Fixture().large;
}

void BM_Probe(benchmark::State& state) {
    const std::string& path = PathFor(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ProbeAviFrameSize(path));
    }
}

// The arguments are built before the loop, so an iteration's time is that of running ffprobe
// alone.
void BM_Ffprobe(benchmark::State& state) {
    if (Fixture().ffprobe.empty()) {
        state.SkipWithError("ffprobe is not installed");
        return;
    }
    const auto arguments = Fixture().FfprobeArguments(PathFor(state));
    for (auto _ : state) {
        if (RunQuietly(arguments) != 0) {
            state.SkipWithError("ffprobe failed");
            break;
        }
    }
}

// Argument 0: the small file; 1: the 3 GB file.
BENCHMARK(BM_Probe)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Ffprobe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace morvek::bench

int main(int argc, char** argv) {
    using namespace morvek::bench;
    // The first bound is a ceiling: a probe whose work grew with the file's length would exceed
    // 1.2. The other two are floors: if the probe takes 20 microseconds, ffprobe must take at
    // least 2 milliseconds.
    return RunBenchmarks(
        argc, argv,
        {
            {"probe, 3 GB file / small file", "BM_Probe/1", "BM_Probe/0", 1.2},
            {"ffprobe / probe, small file", "BM_Ffprobe/0", "BM_Probe/0", 100, true},
            {"ffprobe / probe, 3 GB file", "BM_Ffprobe/1", "BM_Probe/1", 100, true},
        },
        {});
}
