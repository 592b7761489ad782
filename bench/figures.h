#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace morvek::bench {

// Figures are computed from the medians of the repetitions of one run, so a floor and what is
// compared with it always share the machine's state of the moment. Benchmarks are named by their
// function and arguments, e.g. "BM_SaveAVS/10000".

// median(numerator) / median(denominator), of the real time or of a user counter.
struct Ratio {
    Ratio(std::string label, std::string numerator, std::string denominator, double bound = 0,
          bool atLeast = false, std::string counter = {})
        : Label(std::move(label)),
          Numerator(std::move(numerator)),
          Denominator(std::move(denominator)),
          Bound(bound),
          AtLeast(atLeast),
          Counter(std::move(counter)) {}

    std::string Label;
    std::string Numerator;
    std::string Denominator;
    double Bound = 0;      // 0: shown for context, no bound
    bool AtLeast = false;  // the ratio must reach the bound instead of staying under it
    std::string Counter;   // empty: real time per iteration
};

// Time over input sizes. Linear when the cost of each added item (the growth in time between two
// sizes over the growth in items, so that fixed costs drop out) on the last step stays within
// `Bound` times that of the step before.
struct Curve {
    std::string Label;
    std::string Unit;                                     // what one item is: "range", "line", ...
    std::vector<std::pair<std::string, int64_t>> Points;  // benchmark, number of items
    double Bound = 1.5;
};

// Runs the registered benchmarks (5 repetitions, randomly interleaved, unless the command line
// says otherwise), then prints every figure with its bound. Returns the process exit code.
int RunBenchmarks(int argc, char** argv, const std::vector<Ratio>& ratios,
                  const std::vector<Curve>& curves);

}  // namespace morvek::bench
