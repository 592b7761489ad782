// Starting and waiting for a trivial program through the runner, against the bare system calls.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include "figures.h"
#include "runner/execute.h"
#include "support.h"

extern char** environ;

namespace morvek::bench {
namespace {

const std::string kProgram = MORVEK_BENCH_NOOP;

void BM_SpawnWait(benchmark::State& state) {
    char* argv[] = {const_cast<char*>(kProgram.c_str()), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (::posix_spawn(&pid, kProgram.c_str(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("posix_spawn failed");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}

// As the batches call it: the program path quoted, a working folder, and waiting.
void BM_ExecuteAndWait(benchmark::State& state) {
    const std::string commandLine = "\"" + kProgram + "\"";
    for (auto _ : state) {
        if (!ExecuteAndWait(commandLine, "/tmp", false, true)) {
            state.SkipWithError("ExecuteAndWait failed");
            break;
        }
    }
}

// As the window calls it: with a callback that repaints while the program runs.
void BM_ExecuteAndWaitRepainting(benchmark::State& state) {
    const std::string commandLine = "\"" + kProgram + "\"";
    int64_t repaints = 0;
    for (auto _ : state) {
        if (!ExecuteAndWait(commandLine, "/tmp", false, true, [&repaints] { ++repaints; })) {
            state.SkipWithError("ExecuteAndWait failed");
            break;
        }
    }
    benchmark::DoNotOptimize(repaints);
}

BENCHMARK(BM_SpawnWait)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ExecuteAndWait)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ExecuteAndWaitRepainting)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace morvek::bench

int main(int argc, char** argv) {
    using namespace morvek::bench;
    return RunBenchmarks(
        argc, argv,
        {
            {"ExecuteAndWait / posix_spawn + waitpid", "BM_ExecuteAndWait", "BM_SpawnWait", 1.1},
            {"ExecuteAndWait repainting / posix_spawn + waitpid", "BM_ExecuteAndWaitRepainting",
             "BM_SpawnWait", 1.1},
        },
        {});
}
