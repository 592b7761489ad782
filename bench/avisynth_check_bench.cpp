// What asking the user's AviSynth under Wine adds to Save: SaveAVS with the check, as the Linux
// window runs it (the 32-bit child started through Wine, its answer read from a pipe), against a
// bare start of the same child on the same script that only reads what it writes. Both are
// dominated by Wine's start of a 32-bit program; the check may add little beyond it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "avisynth/script_opener.h"
#include "figures.h"
#include "model/window_model.h"
#include "runner/wine.h"
#include "script/composer.h"
#include "support.h"

extern char** environ;

namespace morvek::bench {
namespace {

const std::string kChild = MORVEK_BENCH_AVISYNTH_CHILD;

// The Desktop of the Linux window as far as Save uses it.
class CheckingDesktop : public BenchDesktop {
  public:
    using BenchDesktop::BenchDesktop;
    bool HasAvisynth() override { return AvisynthInstalled(kChild); }
    ScriptOpening OpenScript(const std::string& path) override {
        last = OpenScriptInChild(kChild, path, kAvisynthLimitSeconds, [] {});
        return last;
    }
    void ShowNote(const std::string& text) override { note = text; }
    ScriptOpening last;
    std::string note;
};

struct Scene {
    TempFolder folder;
    std::string source = folder / "movie.avi";
    std::string script = folder / "movie.AVS";
};
Scene* scene = nullptr;

void BM_BareChild(benchmark::State& state) {
    const std::optional<std::string> wine = FindWineLoader();
    std::string windowsPath = *PathUnderWine(scene->script, "Z:");
    std::string loader = *wine;
    std::string child = kChild;
    std::string option = kOpenScriptArgument;
    std::string out = kAnswerOnStandardOutput;
    char* argv[] = {loader.data(), child.data(),       option.data(),
                    out.data(),    windowsPath.data(), nullptr};
    for (auto _ : state) {
        int ends[2];
        if (::pipe(ends) != 0) {
            Fail("no pipe");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        pid_t pid = 0;
        if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) {
            Fail("Wine does not start");
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        std::string answer;
        char buffer[4096];
        for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
            answer.append(buffer, static_cast<size_t>(got));
        }
        ::close(ends[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (answer.find("clip ") == std::string::npos) {
            state.SkipWithError("the child gave no clip");
            break;
        }
    }
}

void BM_SaveWithCheck(benchmark::State& state) {
    CheckingDesktop desktop(scene->folder.Path());
    WindowModel model;
    model.Sources.Lines.Add(scene->source);
    model.ScriptPath.Text = scene->script;
    for (auto _ : state) {
        SaveAVS(model, desktop);
        if (desktop.last.Result != ScriptOpening::Outcome::Opened) {
            state.SkipWithError(
                ("AviSynth did not open the script: " + desktop.last.Error).c_str());
            break;
        }
    }
}

BENCHMARK(BM_BareChild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_SaveWithCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The prefix of the benchmark, made once, with the 32-bit AviSynth core in its system folder of
// 32-bit programs.
void PreparePrefix() {
    const std::string systemFolder = PrepareWinePrefix(MORVEK_BENCH_WINE_PREFIX);
    for (const auto& entry : std::filesystem::directory_iterator(MORVEK_BENCH_AVISYNTH_FOLDER)) {
        std::filesystem::copy_file(entry.path(),
                                   systemFolder + "/" + entry.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace
}  // namespace morvek::bench

int main(int argc, char** argv) {
    using namespace morvek::bench;
    PreparePrefix();
    Scene fixture;
    WriteFile(fixture.source, SmallAvi(720, 576));
    scene = &fixture;
    return RunWithOneWineServer(
        argc, argv,
        {{"Save with the check / bare child", "BM_SaveWithCheck", "BM_BareChild", 1.2}});
}
