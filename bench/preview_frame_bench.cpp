// What the preview adds to a frame of AviSynth: 720x576 frames of a script through PreviewChild
// (the 32-bit child under Wine, the frame written to a pipe and read by this process), against a
// bare 32-bit Windows program under the same Wine that gets the same frames of the same script from
// the same AviSynth.dll and reads each once (bare_frames.cpp). Both start outside the time taken:
// the figures are the frames alone. Every frame asked for is a new one, so that AviSynth makes it.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <optional>

#include "avisynth/preview_child.h"
#include "figures.h"
#include "runner/wine.h"
#include "support.h"

namespace morvek::bench {
namespace {

constexpr int kFramesPerIteration = 10;

struct Scene : WineScene {
    Scene()
        : WineScene(MORVEK_BENCH_WINE_PREFIX, MORVEK_BENCH_AVISYNTH_FOLDER,
                    MORVEK_BENCH_AVISYNTH_CHILD, MORVEK_BENCH_BARE_FRAMES) {}
    // AviSynth's own work: a YV12 source converted to RGB32 for each frame; and next to no work,
    // one RGB32 frame made once, so that what the preview adds stands alone.
    std::string converted = folder / "converted.avs";
    std::string blank = folder / "blank.avs";
};
Scene* scene = nullptr;

// The frames of the preview of `script`, one child for the whole run.
void PreviewFrames(benchmark::State& state, const std::string& script) {
    ScriptOpening opening;
    std::unique_ptr<PreviewChild> preview =
        PreviewChild::Start(scene->child, script, 300, {}, opening);
    if (preview == nullptr) {
        state.SkipWithError(("the preview did not start: " + opening.Error).c_str());
        return;
    }
    int64_t next = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFramesPerIteration; ++i) {
            const FrameAnswer frame = preview->Frame(next++, 300, {});
            if (frame.Result != FrameAnswer::Outcome::Shown || frame.Image.Width != 720) {
                state.SkipWithError("no frame");
                return;
            }
            benchmark::DoNotOptimize(frame.Image.Pixels.data());
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The same frames in the bare program, started once per iteration; its own clock.
void BareFrames(benchmark::State& state, const std::string& script) {
    const std::string wine = *FindWineLoader();
    const std::string windowsScript = *PathUnderWine(script, "Z:");
    int64_t next = 0;
    for (auto _ : state) {
        const std::string command = "'" + wine + "' '" + scene->bare + "' '" + windowsScript +
                                    "' " + std::to_string(next) + " " +
                                    std::to_string(kFramesPerIteration) + " 2>/dev/null";
        next += kFramesPerIteration;
        FILE* out = ::popen(command.c_str(), "r");
        double ms = -1;
        if (out == nullptr || std::fscanf(out, "%lf", &ms) != 1) {
            ms = -1;
        }
        if (out != nullptr) {
            ::pclose(out);
        }
        if (ms < 0) {
            state.SkipWithError("the bare program gave no time");
            return;
        }
        state.SetIterationTime(ms / 1000);
    }
}

void BM_PreviewConverted(benchmark::State& state) {
    PreviewFrames(state, scene->converted);
}
void BM_BareConverted(benchmark::State& state) {
    BareFrames(state, scene->converted);
}
void BM_PreviewBlank(benchmark::State& state) {
    PreviewFrames(state, scene->blank);
}
void BM_BareBlank(benchmark::State& state) {
    BareFrames(state, scene->blank);
}

BENCHMARK(BM_PreviewConverted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_BareConverted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_PreviewBlank)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_BareBlank)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The two scripts.
void Prepare(Scene& fixture) {
    WriteFile(fixture.converted, "ColorBars(width=720, height=576, pixel_type=\"YV12\")\r\n");
    WriteFile(fixture.blank,
              "BlankClip(length=100000, width=720, height=576, pixel_type=\"RGB32\", "
              "color=$204060)\r\n");
}

}  // namespace
}  // namespace morvek::bench

int main(int argc, char** argv) {
    using namespace morvek::bench;
    Scene fixture;
    Prepare(fixture);
    scene = &fixture;
    return RunWithOneWineServer(
        argc, argv,
        {{"Preview frame / bare frame, YV12 converted", "BM_PreviewConverted", "BM_BareConverted",
          1.5},
         {"Preview frame / bare frame, one RGB32 frame", "BM_PreviewBlank", "BM_BareBlank"}});
}
