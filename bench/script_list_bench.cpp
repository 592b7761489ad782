// What checking an audio batch's list adds under Wine: 100 small scripts opened through the one
// 32-bit child (OpenScriptsInChild: one Wine start, an answer record a script) against a bare
// 32-bit program that opens the same scripts with the same AviSynth.dll in one process
// (bare_opens.cpp), also started once through Wine. Both include one Wine start; the figure is
// the whole list, and the time per script is the counter "per_script".
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "avisynth/script_opener.h"
#include "figures.h"
#include "runner/child_output.h"
#include "runner/wine.h"
#include "support.h"

namespace morvek::bench {
namespace {

constexpr int kScripts = 100;

struct Scene : WineScene {
    Scene()
        : WineScene(MORVEK_BENCH_WINE_PREFIX, MORVEK_BENCH_AVISYNTH_FOLDER,
                    MORVEK_BENCH_AVISYNTH_CHILD, MORVEK_BENCH_BARE_OPENS) {}
    std::vector<std::string> scripts;
};
Scene* scene = nullptr;

void PerScript(benchmark::State& state) {
    state.counters["per_script"] = benchmark::Counter(
        kScripts, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ListCheck(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<ScriptOpening> openings =
            OpenScriptsInChild(scene->child, scene->scripts, kAvisynthLimitSeconds, {}, {});
        for (const ScriptOpening& opening : openings) {
            if (opening.Result != ScriptOpening::Outcome::Opened) {
                state.SkipWithError(("a script did not open: " + opening.Error).c_str());
                return;
            }
        }
    }
    PerScript(state);
}

void BM_BareOpens(benchmark::State& state) {
    std::string list;
    for (const std::string& script : scene->scripts) {
        list += *PathUnderWine(script, "Z:") + "\n";
    }
    const std::optional<std::string> wine = FindWineLoader();
    for (auto _ : state) {
        PipedChild child = StartWithPipes({*wine, scene->bare}, true);
        WriteWithoutSigpipe(child.Input.get(), list);
        child.Input.Reset();
        std::string output;
        char buffer[4096];
        for (ssize_t got; (got = ::read(child.Output.get(), buffer, sizeof buffer)) > 0;) {
            output.append(buffer, static_cast<size_t>(got));
        }
        int status = 0;
        ::waitpid(child.Pid, &status, 0);
        size_t clips = 0;
        for (size_t at = output.find("clip "); at != std::string::npos;
             at = output.find("clip ", at + 1)) {
            ++clips;
        }
        if (clips != static_cast<size_t>(kScripts)) {
            state.SkipWithError("the bare program did not open every script");
            return;
        }
    }
    PerScript(state);
}

BENCHMARK(BM_ListCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_BareOpens)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The scripts: small clips with audio, as an audio batch lists them.
void Prepare(Scene& fixture) {
    for (int i = 0; i < kScripts; ++i) {
        const std::string script = fixture.folder / ("clip" + std::to_string(i) + ".avs");
        WriteFile(script, "BlankClip(length=" + std::to_string(100 + i) +
                              ", width=64, height=48, pixel_type=\"YV12\", audio_rate=48000, "
                              "channels=2)\r\n");
        fixture.scripts.push_back(script);
    }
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
        {{"List check of 100 scripts / bare opens", "BM_ListCheck", "BM_BareOpens", 1.5}});
}
