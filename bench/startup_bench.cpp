// Start-up of the window until it is shown and idle, against a bare Qt window with the same
// widgets; both on the offscreen platform, both ended by the same preloaded probe.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "figures.h"
#include "support.h"

namespace morvek::bench {
namespace {

#ifdef MORVEK_BENCH_WINDOW
const std::string kWindow = MORVEK_BENCH_WINDOW;
#else
const std::string kWindow;  // the window is not built
#endif
constexpr int kShownAndIdle = 77;  // the probe's exit code

// Exit code 77 arrives as status 0x4d00, which reads as a normal exit with code 77. The -1 that
// RunQuietly returns for a failed start or a timeout does not read as a normal exit, so it counts
// as not idle too.
bool ReachedIdle(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == kShownAndIdle;
}

// Runs the real window once, untimed, and turns its widget report into the command line of the
// bare window. A non-empty skipWindow makes both benchmarks skip.
struct StartupFixture {
    StartupFixture() {
        environment = {"QT_QPA_PLATFORM=offscreen",
                       std::string("LD_PRELOAD=") + MORVEK_BENCH_IDLE_PROBE};
        if (kWindow.empty()) {
            skipWindow = "the window (src/ui) is not built";
            return;
        }
        const std::string reportPath = folder / "widgets.txt";
        // A copy, so that only this run is told to write a report; the timed runs use environment
        // without that entry.
        auto env = environment;
        env.push_back("MORVEK_IDLE_REPORT=" + reportPath);
        if (!ReachedIdle(RunQuietly({kWindow}, env))) {
            skipWindow = "the window did not come up and idle";
            return;
        }
        // "window <class> <width> <height>", "all <n>", "page <width> <height>" (0 0 when
        // nothing scrolls), then "<kind> <count>" lines.
        std::ifstream report(reportPath);
        std::string word;
        std::string windowClass;
        std::string width;
        std::string height;
        std::string pageWidth;
        std::string pageHeight;
        // word only swallows the labels "window", "all" and "page". The sizes stay text because
        // they are passed on as arguments.
        report >> word >> windowClass >> width >> height >> word >> allWidgets >> word >>
            pageWidth >> pageHeight;
        bare = {MORVEK_BENCH_BARE_WINDOW, width, height};
        if (pageWidth != "0" || pageHeight != "0") {
            bare.push_back("page=" + pageWidth + "x" + pageHeight);
        }
        std::string kind;
        int count = 0;
        // A line "QLabel 12" becomes the argument QLabel=12 and adds 12 to widgets; the loop ends
        // with the report.
        while (report >> kind >> count) {
            bare.push_back(kind + "=" + std::to_string(count));
            widgets += count;
        }
        if (windowClass != "morvek::QtMainWindow") {
            skipWindow = "the first window shown was " + windowClass + ", not the main window";
        }
    }

    TempFolder folder;
    std::vector<std::string> environment;
    std::vector<std::string> bare;  // the bare window's command line
    std::string skipWindow;         // why there is nothing to compare
    int widgets = 0;
    long long allWidgets = 0;
};

// Built on the first call and kept until the program ends, so the untimed run happens once and
// both benchmarks share its outcome.
StartupFixture& Fixture() {
    static auto fixture = std::make_unique<StartupFixture>();
    return *fixture;
}

void Start(benchmark::State& state, const std::vector<std::string>& argv) {
    StartupFixture& fixture = Fixture();
    // Checked before argv is used, since kWindow or bare may be empty when the fixture gave up.
    if (!fixture.skipWindow.empty()) {
        state.SkipWithError(fixture.skipWindow.c_str());
        return;
    }
    double peakKilobytes = 0;
    for (auto _ : state) {
        long peak = 0;
        if (!ReachedIdle(RunQuietly(argv, fixture.environment, &peak))) {
            state.SkipWithError("the program did not come up and idle");
            return;
        }
        peakKilobytes += static_cast<double>(peak);
    }
    // peakKilobytes is a sum over the runs, which kAvgIterations divides by their number: 300000
    // and 310000 give 305000.
    state.counters["peak_kB"] =
        benchmark::Counter(peakKilobytes, benchmark::Counter::kAvgIterations);
    state.counters["widgets"] = fixture.widgets;
}

void BM_StartWindow(benchmark::State& state) {
    Start(state, {kWindow});
}
void BM_StartBareWindow(benchmark::State& state) {
    Start(state, Fixture().bare);
}

// The work happens in a child process, so wall time is measured; the CPU time of this process
// would leave most of it out.
BENCHMARK(BM_StartWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartBareWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace morvek::bench

int main(int argc, char** argv) {
    using namespace morvek::bench;
    const int result = RunBenchmarks(argc, argv,
                                     {
                                         {"start-up until shown and idle: window / bare window",
                                          "BM_StartWindow", "BM_StartBareWindow", 1.3},
                                         {"peak memory: window / bare window", "BM_StartWindow",
                                          "BM_StartBareWindow", 1.3, false, "peak_kB"},
                                     },
                                     {});
    std::ostringstream bare;
    // Skips the program path at index 0; with an empty command line the loop does not run.
    for (size_t i = 1; i < Fixture().bare.size(); ++i) {
        bare << ' ' << Fixture().bare[i];
    }
    std::printf("  widgets the window makes itself: %d (all widgets: %lld); bare window:%s\n",
                Fixture().widgets, Fixture().allWidgets, bare.str().c_str());
    return result;
}
