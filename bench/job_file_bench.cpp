// Reading a job file of many kept ranges against reading the same file line by line.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "base/files.h"
#include "figures.h"
#include "script/job_file.h"
#include "support.h"

namespace morvek::bench {
namespace {

// One job file with the given number of kept ranges, plus the model and desktop that VCFBrowse
// works on. The constructor writes the files and reads the job once as a check.
struct JobFixture {
    explicit JobFixture(int64_t ranges) : desktop(folder.Path()) {
        const std::string source = folder / "tape.avi";
        WriteFile(source, SmallAvi(720, 576));
        std::string job =
            "VirtualDub.Open(\"C:\\\\CAPTURE\\\\tape.avi\",0,0);\r\n"
            "VirtualDub.audio.SetSource(1);\r\n"
            "VirtualDub.video.SetMode(1);\r\n"
            "VirtualDub.video.filters.Clear();\r\n"
            "VirtualDub.video.filters.Add(\"null transform\");\r\n"
            "VirtualDub.video.filters.instance[0].SetClipping(10,8,7,8);\r\n"
            "VirtualDub.subset.Clear();\r\n";
        for (int64_t i = 0; i < ranges; ++i) {
            // Starts lie 3000 apart and the second number runs from 1000 to 1999, so as start and
            // length no two ranges touch: i = 999 gives 2997000,1999 and i = 1000 gives
            // 3000000,1000. With a million ranges the last start is 2999997000, past a signed
            // 32-bit int, so i must stay 64 bits wide.
            job += "VirtualDub.subset.AddRange(" + std::to_string(i * 3000) + "," +
                   std::to_string(1000 + i % 1000) + ");\r\n";
        }
        job += "VirtualDub.SaveAVI(\"C:\\\\CAPTURE\\\\cut.avi\");\r\nVirtualDub.Close();\r\n";
        path = folder / "tape.vcf";
        WriteFile(path, job);
        bytes = static_cast<int64_t>(job.size());
        // Seven fixed lines come before the ranges and two after: 1000 ranges make 1009 lines. The
        // 9 in main must change with this one.
        lines = ranges + 9;

        model.Sources.Lines.Add(source);
        desktop.Chosen = {path};
        VCFBrowse(model, desktop);
        // Clipping 10 and 7 from 720 leaves 703, yet the text must be 700, so the check also
        // depends on how VCFBrowse brings the width down.
        if (model.Ranges.Lines.Count() != static_cast<size_t>(ranges) ||
            model.KeptWidth.Text != "700") {
            Fail("VCFBrowse did not read the job file's ranges and clipping");
        }
    }

    // Must stay declared before desktop, whose initialiser calls folder.Path().
    TempFolder folder;
    WindowModel model;
    BenchDesktop desktop;
    std::string path;
    int64_t bytes = 0;
    int64_t lines = 0;
};

// Builds the fixture for a size on first use and keeps it until exit, so repetitions and all three
// benchmarks read the same file. Callers fetch it before their loop, which keeps the building out
// of the time.
JobFixture& Fixture(int64_t ranges) {
    static std::map<int64_t, std::unique_ptr<JobFixture>> fixtures;
    auto& fixture = fixtures[ranges];
    if (!fixture) {
        fixture = std::make_unique<JobFixture>(ranges);
    }
    return *fixture;
}

// Call after the loop, when iterations() is final.
void SetSizes(benchmark::State& state, const JobFixture& fixture) {
    state.SetItemsProcessed(state.iterations() * fixture.lines);
    state.SetBytesProcessed(state.iterations() * fixture.bytes);
}

// Each iteration reads into the model that the constructor already filled, not into an empty one.
void BM_VCFBrowse(benchmark::State& state) {
    JobFixture& fixture = Fixture(state.range(0));
    for (auto _ : state) {
        VCFBrowse(fixture.model, fixture.desktop);
    }
    SetSizes(state, fixture);
}

// The floor: what any program that looks at every line must at least do.
void BM_Getline(benchmark::State& state) {
    JobFixture& fixture = Fixture(state.range(0));
    for (auto _ : state) {
        std::ifstream in(fixture.path, std::ios::binary);
        std::string line;
        int64_t count = 0;
        while (std::getline(in, line)) {
            benchmark::DoNotOptimize(line.data());
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
    SetSizes(state, fixture);
}

// A lower floor still: the whole file in one read, then a pass that finds each line end.
void BM_ReadSplit(benchmark::State& state) {
    JobFixture& fixture = Fixture(state.range(0));
    for (auto _ : state) {
        const std::string text = ReadFileBytes(fixture.path);
        int64_t count = 0;
        // The file ends with a newline, so the last step searches zero bytes, gets null and ends
        // the loop.
        for (const char* at = text.data(); at != nullptr;) {
            const char* end = static_cast<const char*>(
                std::memchr(at, '\n', static_cast<size_t>(text.data() + text.size() - at)));
            ++count;
            at = end == nullptr ? nullptr : end + 1;
        }
        benchmark::DoNotOptimize(count);
    }
    SetSizes(state, fixture);
}

// At least three sizes are needed, as a Curve compares its last step with the one before.
constexpr int64_t kSizes[] = {1000, 100000, 1000000};

void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (const int64_t size : kSizes) {
        benchmark->Arg(size);
    }
    benchmark->Unit(benchmark::kMicrosecond)->UseRealTime();
}

BENCHMARK(BM_VCFBrowse)->Apply(Sizes);
BENCHMARK(BM_Getline)->Apply(Sizes);
BENCHMARK(BM_ReadSplit)->Apply(Sizes);

}  // namespace
}  // namespace morvek::bench

int main(int argc, char** argv) {
    using namespace morvek::bench;
    std::vector<Ratio> ratios;
    Curve curve{"VCFBrowse", "line", {}, 1.5};
    for (const int64_t size : kSizes) {
        const std::string n = std::to_string(size);
        ratios.push_back({"VCFBrowse / std::getline, " + n + " range lines", "BM_VCFBrowse/" + n,
                          "BM_Getline/" + n, 3.0});
        ratios.push_back({"VCFBrowse / read + split, " + n + " range lines", "BM_VCFBrowse/" + n,
                          "BM_ReadSplit/" + n, 0});
        // Only growth counts in a Curve, so the fixed 9 drops out: the first step adds 99000
        // lines, the second 900000.
        curve.Points.push_back({"BM_VCFBrowse/" + n, size + 9});
    }
    return RunBenchmarks(argc, argv, ratios, {curve});
}
