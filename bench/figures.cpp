/*
 * Runs the registered benchmarks and turns their medians into ratios and growth curves, which are
 * checked against bounds. RunBenchmarks puts its own default flags before the caller's, and the
 * reporter it hands to the library collects a time or an error under each benchmark's name while
 * the runs are printed. The figures are looked up by that name after the last run, so the names in
 * the ratios and curves must match the reporter's keys exactly. A missed bound does not stop the
 * report; it is remembered and decides the exit code.
 */
#include "figures.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>

namespace morvek::bench {

namespace {

// The time is in nanoseconds whatever unit the benchmark prints in, so figures of different
// benchmarks can be divided.
struct Median {
    double RealNs = 0;
    std::map<std::string, double> Counters;
};

// Shows the runs as usual and keeps the median of each benchmark; a benchmark run without
// repetitions keeps its single run instead.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    explicit MedianReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            // Built from the function and its arguments alone, as in "BM_SaveAVS/100". The
            // library's full name would also carry parts such as "/real_time", which the callers'
            // names leave out.
            const std::string key = run.run_name.function_name +
                                    (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            if (run.error_occurred) {
                Errors[key] = run.error_message;
                continue;
            }
            // Of the aggregates only the median is kept. Once a key has one, single runs no longer
            // replace it; without one, the latest single run stays.
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    Record(key, run, true);
                }
            } else if (!fromAggregate_[key]) {
                Record(key, run, false);
            }
        }
    }

    std::map<std::string, Median> Medians;
    std::map<std::string, std::string> Errors;

  private:
    void Record(const std::string& key, const Run& run, bool fromAggregate) {
        Median& median = Medians[key];
        // The adjusted time is in the run's own unit and the multiplier is that unit's count per
        // second: 2.5 ms becomes 2.5 * 1e9 / 1e3 = 2,500,000 ns.
        median.RealNs =
            run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        median.Counters.clear();
        for (const auto& [name, counter] : run.counters) {
            median.Counters[name] = counter.value;
        }
        fromAggregate_[key] = fromAggregate;
    }

    std::map<std::string, bool> fromAggregate_;
};

// Three significant digits in the largest unit that fits, so 1500 ns reads "1.5 us". A negative
// added cost falls through to nanoseconds.
std::string Duration(double ns) {
    char text[32];
    if (ns >= 1e9) {
        std::snprintf(text, sizeof text, "%.3g s", ns / 1e9);
    } else if (ns >= 1e6) {
        std::snprintf(text, sizeof text, "%.3g ms", ns / 1e6);
    } else if (ns >= 1e3) {
        std::snprintf(text, sizeof text, "%.3g us", ns / 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.3g ns", ns);
    }
    return text;
}

// The value of a benchmark for a figure, or the reason there is none.
bool Lookup(const MedianReporter& reporter, const std::string& key, const std::string& counter,
            double& value, std::string& why) {
    // Errors come first, so a benchmark that was skipped in one repetition gives its reason even
    // if other repetitions left a time.
    if (auto error = reporter.Errors.find(key); error != reporter.Errors.end()) {
        why = "skipped: " + error->second;
        return false;
    }
    const auto found = reporter.Medians.find(key);
    if (found == reporter.Medians.end()) {
        why = "not run: " + key;
        return false;
    }
    if (counter.empty()) {
        value = found->second.RealNs;
        return true;
    }
    const auto counterValue = found->second.Counters.find(counter);
    if (counterValue == found->second.Counters.end()) {
        why = "no counter " + counter + " in " + key;
        return false;
    }
    value = counterValue->second;
    return true;
}

// A skipped benchmark counts as run, so that its reason is printed; one that a filter left out has
// neither entry and its figures are dropped silently.
bool Ran(const MedianReporter& reporter, const std::string& key) {
    return reporter.Medians.count(key) != 0 || reporter.Errors.count(key) != 0;
}

// A bound of 0 or less means the figure is only shown. RunBenchmarks recognises a miss by the
// leading 'M', so no other verdict may begin with that letter.
const char* Verdict(double ratio, double bound, bool atLeast) {
    if (bound <= 0) {
        return "(context)";
    }
    return (atLeast ? ratio >= bound : ratio <= bound) ? "holds" : "MISSED";
}

}  // namespace

// Returns 1 for a flag nobody knows, 3 when a bound was missed and 0 otherwise.
int RunBenchmarks(int argc, char** argv, const std::vector<Ratio>& ratios,
                  const std::vector<Curve>& curves) {
    // --keep_freed_memory: the allocator keeps what is freed for the next allocation instead of
    // handing it back to the system, so that large inputs are measured without the cost of
    // faulting fresh pages in, which a virtual machine can make dominate.
    bool keepFreedMemory = false;
    // The list holds pointers into the three strings below, so they have to live until Initialize
    // has read them.
    std::vector<char*> args{argv[0]};
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    args.push_back(repetitions.data());
    args.push_back(interleave.data());
    args.push_back(aggregates.data());
    for (int i = 1; i < argc; ++i) {
        // Taken out here because the library does not know this flag and would report it as
        // unrecognized.
        if (std::strcmp(argv[i], "--keep_freed_memory") == 0) {
            keepFreedMemory = true;
            continue;
        }
        args.push_back(argv[i]);  // later flags win
    }
    // Set before any benchmark allocates: no block is mapped on its own, the top of the heap is
    // practically never trimmed, and the heap grows with 64 MiB to spare.
    if (keepFreedMemory) {
        ::mallopt(M_MMAP_MAX, 0);
        ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
        ::mallopt(M_TOP_PAD, 64 << 20);
    }
    // Initialize removes the flags it knows and lowers the count, so whatever is left after the
    // program's name is an error.
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    MedianReporter reporter(::isatty(1) ? benchmark::ConsoleReporter::OO_Defaults
                                        : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nFigures (medians of the repetitions of this run%s)\n",
                keepFreedMemory ? ", freed memory kept by the allocator" : "");
    bool missed = false;
    for (const auto& ratio : ratios) {
        double top = 0;
        double bottom = 0;
        std::string why;
        if (!Ran(reporter, ratio.Numerator) || !Ran(reporter, ratio.Denominator)) {
            continue;  // left out by a filter
        }
        // The denominator is looked up only if the numerator was found, so the reason printed is
        // the first one met. The last test keeps a zero out of the division.
        if (!Lookup(reporter, ratio.Numerator, ratio.Counter, top, why) ||
            !Lookup(reporter, ratio.Denominator, ratio.Counter, bottom, why) || bottom <= 0) {
            std::printf("  %-66s %s\n", ratio.Label.c_str(), why.c_str());
            continue;
        }
        const double value = top / bottom;
        const char* verdict = Verdict(value, ratio.Bound, ratio.AtLeast);
        missed = missed || verdict[0] == 'M';
        const std::string sides = ratio.Counter.empty()
                                      ? Duration(top) + " / " + Duration(bottom)
                                      : std::to_string(static_cast<long>(top)) + " / " +
                                            std::to_string(static_cast<long>(bottom)) + " " +
                                            ratio.Counter;
        char bound[32] = "";
        if (ratio.Bound > 0) {
            std::snprintf(bound, sizeof bound, "%s %.3g", ratio.AtLeast ? ">=" : "<=", ratio.Bound);
        }
        std::printf("  %-66s %9.3f  %-9s %-9s (%s)\n", ratio.Label.c_str(), value, bound, verdict,
                    sides.c_str());
    }
    for (const auto& curve : curves) {
        // One point left out by a filter drops the whole curve, since a step needs both of its
        // ends.
        if (!std::all_of(curve.Points.begin(), curve.Points.end(),
                         [&reporter](const auto& point) { return Ran(reporter, point.first); })) {
            continue;
        }
        std::printf("  %s, time per %s, and the cost of each added %s:\n", curve.Label.c_str(),
                    curve.Unit.c_str(), curve.Unit.c_str());
        std::vector<double> totals;
        std::vector<double> marginals;
        std::string why;
        for (const auto& [key, items] : curve.Points) {
            double value = 0;
            if (!Lookup(reporter, key, "", value, why)) {
                std::printf("    %-64s %s\n", key.c_str(), why.c_str());
                continue;
            }
            std::string step;
            if (!totals.empty()) {
                const int64_t before = curve.Points[totals.size() - 1].second;
                // If 100 items take 50 us and 10000 take 1040 us, the step costs 990 us / 9900 =
                // 100 ns an item, while the plain average shows 104 ns.
                marginals.push_back((value - totals.back()) / static_cast<double>(items - before));
                step = "  from " + std::to_string(before) + ": " + Duration(marginals.back());
            }
            totals.push_back(value);
            std::printf("    %10lld %-10s %12s%s\n", static_cast<long long>(items),
                        (curve.Unit + "s").c_str(),
                        Duration(value / static_cast<double>(items)).c_str(), step.c_str());
        }
        // A verdict compares the last two steps, so it needs at least three points, each with a
        // time.
        if (totals.size() != curve.Points.size() || marginals.size() < 2) {
            continue;
        }
        // Fixed costs cancel out of the added cost, so it stays flat exactly when the work grows
        // linearly.
        const double previous = marginals[marginals.size() - 2];
        if (previous <= 0) {
            std::printf("    %-64s the step before is within noise, no verdict\n",
                        "growth of the added cost, last step");
            continue;
        }
        // Steps of 100 ns and then 120 ns give 1.2. Quadratic work over 100, 10000 and 1000000
        // items would give about 100.
        const double growth = marginals.back() / previous;
        const char* verdict = Verdict(growth, curve.Bound, false);
        missed = missed || verdict[0] == 'M';
        std::printf("    %-64s %9.3f  <= %-6.3g %s\n", "growth of the added cost, last step",
                    growth, curve.Bound, verdict);
    }
    return missed ? 3 : 0;
}

}  // namespace morvek::bench
