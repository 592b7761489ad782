// What checking an audio batch's list adds under Wine: 100 small scripts opened through the one
// 32-bit child (OpenScriptsInChild: one Wine start, an answer record a script) against a bare
// 32-bit program that opens the same scripts with the same AviSynth.dll in one process
// (bare_opens.cpp), also started once through Wine. Both include one Wine start; the figure is
// the whole list, and the time per script is the counter "per_script".
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "avisynth/script_opener.h"
#include "figures.h"
#include "runner/child_output.h"
#include "runner/wine.h"
#include "support.h"

namespace morvek::bench {
namespace {

constexpr int kScripts = 100;

struct Scene {
    TempFolder folder;
    std::string child = folder / "morvek-avisynth.exe";
    std::string bare = folder / "bare_opens.exe";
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
        std::string windowsPath = "Z:" + script;
        for (char& c : windowsPath) {
            c = c == '/' ? '\\' : c;
        }
        list += windowsPath + "\n";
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

// The prefix of the benchmark, made once; the AviSynth core beside the two programs, and the
// scripts: small clips with audio, as an audio batch lists them.
void Prepare(Scene& fixture) {
    PrepareWinePrefix(MORVEK_BENCH_WINE_PREFIX);
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(MORVEK_BENCH_AVISYNTH_FOLDER)) {
        fs::copy_file(entry.path(), fixture.folder / entry.path().filename().string());
    }
    fs::copy_file(MORVEK_BENCH_AVISYNTH_CHILD, fixture.child);
    fs::copy_file(MORVEK_BENCH_BARE_OPENS, fixture.bare);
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
    // One Wine server for the whole run.
    std::system("wineserver -p >/dev/null 2>&1");
    const int status = RunBenchmarks(
        argc, argv,
        {{"List check of 100 scripts / bare opens", "BM_ListCheck", "BM_BareOpens", 1.5}}, {});
    std::system("wineserver -k >/dev/null 2>&1");
    return status;
}
