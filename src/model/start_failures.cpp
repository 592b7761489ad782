/*
 * Collects the failures of an action while it works through its entries and turns them into one
 * message at its end. Add and AddMissingOutput both file through Keep, which groups entries by
 * program, reason and whether the program ran. Text lays the groups out and Report shows them. The
 * Wine flag stands apart from the groups and, once set, stays set.
 */
#include "model/start_failures.h"

#include "model/program_name.h"

namespace morvek {

namespace {

// A Wine without its 32-bit part starts a 32-bit program, runs nothing and reports success.
constexpr const char* kWine32BitHint =
    "A 32-bit Windows program was run through Wine, which may be unable to run 32-bit programs. "
    "On Debian, add 32-bit Wine with\n"
    "    sudo dpkg --add-architecture i386\n"
    "    sudo apt-get update\n"
    "    sudo apt-get install wine32:i386\n"
    "and then update an existing Wine prefix with: wineboot -u\n"
    "Some Linux systems (kernels with 32-bit emulation turned off) cannot run 32-bit programs at "
    "all.";

}  // namespace

void StartFailures::Add(const std::string& program, const std::string& entry,
                        const StartResult& result) {
    if (result.Started) {
        return;
    }
    Keep(program, entry, result.Reason, false);
}

void StartFailures::AddMissingOutput(const std::string& program, const std::string& entry,
                                     const std::string& what, const StartResult& result) {
    Keep(program, entry, what, true);
    // A later failure with Wine32Bit false must not take back the hint that an earlier one called
    // for.
    wine32Bit_ = wine32Bit_ || result.Wine32Bit;
}

void StartFailures::Keep(const std::string& program, const std::string& entry,
                         const std::string& reason, bool ran) {
    for (Failure& failure : failures_) {
        // All three must match: a program that fails for two reasons gets two groups, each with
        // its own entries.
        if (failure.Program == program && failure.Reason == reason && failure.Ran == ran) {
            failure.Entries.push_back(entry);
            return;
        }
    }
    failures_.push_back({program, reason, ran, {entry}});
}

std::string StartFailures::Text() const {
    std::string text;
    // Two passes over one list put each group under its heading however the two sorts were mixed
    // when kept; within a pass the order is that of first failure.
    for (const bool ran : {false, true}) {
        bool headed = false;
        for (const Failure& failure : failures_) {
            if (failure.Ran != ran) {
                continue;
            }
            if (!headed) {
                text += text.empty() ? "" : "\n\n";
                text += ran ? "These programs ran but did not make their file:"
                            : "These programs could not be started:";
                headed = true;
            }
            text += "\n" + failure.Program + " (" + failure.Reason + ")";
            // With 12 entries, 10 are listed and "and 2 more" follows; with exactly 10 that line
            // is left out.
            const size_t shown = std::min(failure.Entries.size(), kEntriesShown);
            for (size_t i = 0; i < shown; ++i) {
                text += "\n    for " + failure.Entries[i];
            }
            if (failure.Entries.size() > shown) {
                text += "\n    and " + std::to_string(failure.Entries.size() - shown) + " more";
            }
        }
    }
    // The flag is set only after Keep has stored a failure, so the hint never stands without a
    // list above it.
    if (wine32Bit_) {
        text += std::string("\n\n") + kWine32BitHint;
    }
    return text;
}

void StartFailures::Report(Desktop& desktop, const std::string& epilogue) const {
    if (failures_.empty()) {
        return;
    }
    desktop.ShowMessage(kProgramName, epilogue.empty() ? Text() : Text() + "\n\n" + epilogue);
}

}  // namespace morvek
