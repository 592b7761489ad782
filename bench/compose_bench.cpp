// Composing and saving a script with every filter on, against writing the same bytes to the same
// folder: once the plain way (open, write, close) and once the durable way SaveAVS has to use
// (temporary file, write, fsync, close, rename).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <memory>

#include "base/files.h"
#include "base/text.h"
#include "figures.h"
#include "script/composer.h"
#include "script/frame_map.h"
#include "support.h"

namespace morvek::bench {
namespace {

// Where a script can be written without a disk: the curve of SaveAVS over sizes is taken there,
// as the time a disk takes to flush varies by milliseconds from one save to the next.
std::string MemoryFolder() {
    return ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "";
}

struct ComposeFixture {
    ComposeFixture(int64_t ranges, const std::string& base) : folder(base), desktop(folder.Path()) {
        WriteFile(folder / "tape1.avi", "RIFF");
        WriteFile(folder / "tape2.avi", "RIFF");
        WriteFile(folder / "tape.vcf", "");
        model.Sources.Lines.Add(folder / "tape1.avi");
        model.Sources.Lines.Add(folder / "tape2.avi");
        model.JobFile.Text = folder / "tape.vcf";
        model.ScriptPath.Text = folder / "tape.avs";
        for (int64_t i = 0; i < ranges; ++i) {
            model.Ranges.Lines.Add(IntToStr(static_cast<int>(i * 3000 % 2000000000)) + ":" +
                                   IntToStr(static_cast<int>(1000 + i % 1000)));
        }
        model.Deinterlace.Text = "FieldDeinterlace";
        model.Denoise.SetItemIndex(1);     // Low denoise
        model.UseCropping.Checked = true;  // cropping
        model.CropTop.Text = "8";
        model.CropLeft.Text = "12";
        model.KeptWidth.Text = "696";
        model.KeptHeight.Text = "560";
        model.FadeInOut.Checked = true;   // fade in and out
        model.CrossFade.Checked = true;   // cross fade: the longest range line
        model.AutoCrop.Checked = true;    // AutoCrop
        model.AddToAudio.Checked = true;  // add to audio processing

        SaveAVS(model, desktop);
        script = ReadFileBytes(model.ScriptPath.Text);
        if (script.find("Trim(") == std::string::npos ||
            script.find("AutoCrop(") == std::string::npos) {
            Fail("SaveAVS wrote no script with ranges and filters");
        }
    }

    TempFolder folder;
    WindowModel model;
    BenchDesktop desktop;
    std::string script;  // the bytes SaveAVS writes
};

ComposeFixture& Fixture(int64_t ranges, bool inMemory = false) {
    static std::map<std::pair<int64_t, bool>, std::unique_ptr<ComposeFixture>> fixtures;
    auto& fixture = fixtures[{ranges, inMemory}];
    if (!fixture) {
        fixture = std::make_unique<ComposeFixture>(ranges, inMemory ? MemoryFolder() : "");
    }
    return *fixture;
}

void WriteAllOrFail(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            Fail("write failed");
        }
        done += static_cast<size_t>(written);
    }
}

void SetSizes(benchmark::State& state, const ComposeFixture& fixture) {
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fixture.script.size()));
}

void BM_SaveAVS(benchmark::State& state) {
    ComposeFixture& fixture = Fixture(state.range(0));
    for (auto _ : state) {
        SaveAVS(fixture.model, fixture.desktop);
        fixture.model.AudioFiles.Lines.Clear();
    }
    SetSizes(state, fixture);
}

void BM_SaveAVSInMemory(benchmark::State& state) {
    ComposeFixture& fixture = Fixture(state.range(0), true);
    for (auto _ : state) {
        SaveAVS(fixture.model, fixture.desktop);
        fixture.model.AudioFiles.Lines.Clear();
    }
    SetSizes(state, fixture);
}

void BM_WritePlain(benchmark::State& state) {
    ComposeFixture& fixture = Fixture(state.range(0));
    const std::string path = fixture.folder / "plain.avs";
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        WriteAllOrFail(fd, fixture.script);
        ::close(fd);
    }
    SetSizes(state, fixture);
}

void BM_WriteDurable(benchmark::State& state) {
    ComposeFixture& fixture = Fixture(state.range(0));
    const std::string path = fixture.folder / "durable.avs";
    const std::string temp = fixture.folder / ".durable.avs.tmp";
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        WriteAllOrFail(fd, fixture.script);
        ::fsync(fd);
        ::close(fd);
        ::rename(temp.c_str(), path.c_str());
    }
    SetSizes(state, fixture);
}

// What holding the script in memory costs at the least: a fresh buffer of its size, filled once.
// Large buffers come straight from the system, so every page of them is faulted in anew.
void BM_FreshBuffer(benchmark::State& state) {
    ComposeFixture& fixture = Fixture(state.range(0));
    for (auto _ : state) {
        std::string buffer(fixture.script.size(), ' ');
        benchmark::DoNotOptimize(buffer.data());
    }
    SetSizes(state, fixture);
}

// The preview reads the written script back into its frame map: in one pass over the ranges.
FrameMap ReadMapOrFail(const ComposeFixture& fixture, const std::vector<SourceFile>& sources) {
    auto map = FrameMap::Read(fixture.script, sources);
    if (!map) {
        Fail("the frame map of the written script could not be read");
    }
    return std::move(*map);
}

std::vector<SourceFile> SourcesOf(const ComposeFixture& fixture) {
    const auto paths = FrameMap::SourcePaths(fixture.script);
    if (!paths) {
        Fail("the written script opens no sources");
    }
    return SourceFilesOf(*paths);
}

void BM_ReadFrameMap(benchmark::State& state) {
    ComposeFixture& fixture = Fixture(state.range(0), true);
    const std::vector<SourceFile> sources = SourcesOf(fixture);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadMapOrFail(fixture, sources).ScriptFrames());
    }
    SetSizes(state, fixture);
}

// A thousand lookups each way, spread over the whole script and over the kept ranges.
void BM_FrameMapLookups(benchmark::State& state) {
    ComposeFixture& fixture = Fixture(state.range(0), true);
    const FrameMap map = ReadMapOrFail(fixture, SourcesOf(fixture));
    const auto& ranges = map.Ranges();
    constexpr int64_t kLookups = 1000;
    for (auto _ : state) {
        for (int64_t i = 0; i < kLookups; ++i) {
            benchmark::DoNotOptimize(map.Origin(map.ScriptFrames() * i / kLookups));
            const KeptRange& kept = ranges[ranges.size() * i / kLookups];
            benchmark::DoNotOptimize(map.ScriptFrameOf(kept.First + 1));
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * kLookups);
}

constexpr int64_t kSizes[] = {100, 10000, 1000000};

void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (const int64_t size : kSizes) {
        benchmark->Arg(size);
    }
    benchmark->Unit(benchmark::kMicrosecond)->UseRealTime();
}

BENCHMARK(BM_SaveAVS)->Apply(Sizes);
BENCHMARK(BM_SaveAVSInMemory)->Apply(Sizes);
BENCHMARK(BM_WritePlain)->Apply(Sizes);
BENCHMARK(BM_WriteDurable)->Apply(Sizes);
BENCHMARK(BM_FreshBuffer)->Apply(Sizes);
BENCHMARK(BM_ReadFrameMap)->Apply(Sizes);
BENCHMARK(BM_FrameMapLookups)->Apply(Sizes);

}  // namespace
}  // namespace morvek::bench

int main(int argc, char** argv) {
    using namespace morvek::bench;
    std::vector<Ratio> ratios;
    Curve curve{"SaveAVS to a memory file system", "range", {}, 1.5};
    Curve mapCurve{"FrameMap::Read of the written script", "range", {}, 1.5};
    for (const int64_t size : kSizes) {
        const std::string n = std::to_string(size);
        ratios.push_back({"SaveAVS / durable write (fsync + rename), " + n + " ranges",
                          "BM_SaveAVS/" + n, "BM_WriteDurable/" + n, 2.0});
        ratios.push_back({"SaveAVS / plain write (no fsync), " + n + " ranges", "BM_SaveAVS/" + n,
                          "BM_WritePlain/" + n, 0});
        ratios.push_back({"fresh buffer of the script's size / durable write, " + n + " ranges",
                          "BM_FreshBuffer/" + n, "BM_WriteDurable/" + n, 0});
        curve.Points.push_back({"BM_SaveAVSInMemory/" + n, size});
        mapCurve.Points.push_back({"BM_ReadFrameMap/" + n, size});
        ratios.push_back({"FrameMap::Read / SaveAVS to memory, " + n + " ranges",
                          "BM_ReadFrameMap/" + n, "BM_SaveAVSInMemory/" + n, 0});
    }
    // Binary searches: at 10^6 ranges about three times the steps of 10^2, each over arrays far
    // larger than the caches, so each step can miss them; a walk over the ranges would take 10^4
    // times as long.
    ratios.push_back({"frame map lookups, 10^6 ranges / 10^2 ranges", "BM_FrameMapLookups/1000000",
                      "BM_FrameMapLookups/100", 100.0});
    return RunBenchmarks(argc, argv, ratios, {curve, mapCurve});
}
