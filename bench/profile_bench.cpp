// Start-up reading of the profile file as the number of audio profiles grows.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>

#include "config/init.h"
#include "figures.h"
#include "support.h"

namespace morvek::bench {
namespace {

// A profile file with the given number of audio profiles, and the model and desktop that Init
// fills and uses. As desktop is built from folder.Path(), folder must stay declared before it.
struct ProfileFixture {
    explicit ProfileFixture(int64_t profiles) : desktop(folder.Path()) {
        std::string ini = "; Morvek settings\r\n[Common]\r\nVDubPath=" + folder.Path() +
                          "\r\nVidPath=" + folder.Path() + "\r\nAVISplitPath=" + folder.Path() +
                          "\r\n\r\n[BeSweet]\r\n";
        for (int64_t i = 0; i < profiles; ++i) {
            // The bit rate runs from 64 to 319 and then repeats: profiles 0 and 256 have different
            // keys but the same text. Of 10000 profiles only 256 texts differ, so the count check
            // below fails if equal ones are merged.
            ini += "Profile" + std::to_string(i) +
                   "=-core( -input \"%in\" -output \"%out.mp3\" ) -lame( -b " +
                   std::to_string(64 + i % 256) + " )\r\n";
        }
        // These sections follow the profiles, so the check for a Denoise index of 2 also shows
        // that reading went on past the last profile.
        ini += "\r\n[Fading]\r\nIOFade=50\r\nXFade=25\r\n\r\n[Denoise]\r\nValue=2\r\n";
        path = folder / "Morvek.ini";
        WriteFile(path, ini);

        Init(model, desktop);
        if (model.AudioProfile.Items.size() != static_cast<size_t>(profiles) ||
            model.AudioProfiles.Lines.Count() != static_cast<size_t>(profiles) ||
            model.Denoise.ItemIndex != 2 || desktop.TerminateRequested) {
            Fail("Init did not read the profile file");
        }
    }

    TempFolder folder;
    WindowModel model;
    BenchDesktop desktop;
    std::string path;
};

// One fixture per size, shared by both benchmarks and all repetitions; it is built before the
// timed loop starts.
ProfileFixture& Fixture(int64_t profiles) {
    static std::map<int64_t, std::unique_ptr<ProfileFixture>> fixtures;
    auto& fixture = fixtures[profiles];
    if (!fixture) {
        fixture = std::make_unique<ProfileFixture>(profiles);
    }
    return *fixture;
}

// Runs Init again on the model filled by the constructor, so the time includes replacing or
// revisiting what is already there.
void BM_Init(benchmark::State& state) {
    ProfileFixture& fixture = Fixture(state.range(0));
    for (auto _ : state) {
        Init(fixture.model, fixture.desktop);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// For scale: reading the same file line by line.
void BM_Getline(benchmark::State& state) {
    ProfileFixture& fixture = Fixture(state.range(0));
    for (auto _ : state) {
        std::ifstream in(fixture.path, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            benchmark::DoNotOptimize(line.data());
        }
    }
}

// The steps add 99 and 9900 profiles. If the time grew with the square of the count, an added
// profile would cost about 101 units on the first step and 10100 on the second, 100 times as much
// and far over the curve's 1.5.
constexpr int64_t kSizes[] = {1, 100, 10000};

void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (const int64_t size : kSizes) {
        benchmark->Arg(size);
    }
    benchmark->Unit(benchmark::kMicrosecond)->UseRealTime();
}

BENCHMARK(BM_Init)->Apply(Sizes);
BENCHMARK(BM_Getline)->Apply(Sizes);

}  // namespace
}  // namespace morvek::bench

int main(int argc, char** argv) {
    using namespace morvek::bench;
    std::vector<Ratio> ratios;
    Curve curve{"Init", "profile", {}, 1.5};
    for (const int64_t size : kSizes) {
        const std::string n = std::to_string(size);
        // The names must match the registered function and argument, which is why both come from
        // kSizes.
        ratios.push_back({"Init / std::getline of the file, " + n + " profiles", "BM_Init/" + n,
                          "BM_Getline/" + n, 0});
        curve.Points.push_back({"BM_Init/" + n, size});
    }
    return RunBenchmarks(argc, argv, ratios, {curve});
}
