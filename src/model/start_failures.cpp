#include "model/start_failures.h"

namespace morvek {

void StartFailures::Add(const std::string& program, const std::string& entry,
                        const StartResult& result) {
    if (result.Started) {
        return;
    }
    for (Failure& failure : failures_) {
        if (failure.Program == program && failure.Reason == result.Reason) {
            failure.Entries.push_back(entry);
            return;
        }
    }
    failures_.push_back({program, result.Reason, {entry}});
}

std::string StartFailures::Text() const {
    std::string text = "These programs could not be started:";
    for (const Failure& failure : failures_) {
        text += "\n" + failure.Program + " (" + failure.Reason + ")";
        const size_t shown = std::min(failure.Entries.size(), kEntriesShown);
        for (size_t i = 0; i < shown; ++i) {
            text += "\n    for " + failure.Entries[i];
        }
        if (failure.Entries.size() > shown) {
            text += "\n    and " + std::to_string(failure.Entries.size() - shown) + " more";
        }
    }
    return text;
}

void StartFailures::Report(Desktop& desktop, const std::string& epilogue) const {
    if (failures_.empty()) {
        return;
    }
    desktop.ShowMessage("Morvek", epilogue.empty() ? Text() : Text() + "\n\n" + epilogue);
}

}  // namespace morvek
