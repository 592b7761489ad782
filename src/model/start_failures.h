#pragma once

#include <string>
#include <vector>

#include "model/desktop.h"
#include "runner/execute.h"

namespace morvek {

// The outside programs of one action that could not be started, with the entry each was started
// for and why, kept so that the action goes on and tells the user once at its end.
class StartFailures {
  public:
    // Keeps the failure of `result`; nothing when the program was started.
    void Add(const std::string& program, const std::string& entry, const StartResult& result);
    bool Empty() const { return failures_.empty(); }

    // "These programs could not be started:" then each program with its reason and, below it,
    // the entries it failed for; at most kEntriesShown entries per program, so that a batch of
    // hundreds of files with a missing tool still gives a box that fits on the screen.
    std::string Text() const;

    // Shows Text() in one message box, followed by `epilogue` when it is not empty; nothing
    // when every program was started.
    void Report(Desktop& desktop, const std::string& epilogue = "") const;

    static constexpr size_t kEntriesShown = 10;

  private:
    struct Failure {
        std::string Program;
        std::string Reason;
        std::vector<std::string> Entries;
    };
    std::vector<Failure> failures_;
};

}  // namespace morvek
