#pragma once

#include <string>
#include <vector>

#include "model/desktop.h"
#include "runner/execute.h"

namespace morvek {

// The outside programs of one action that could not be started, or that ran but did not write the
// file the next step needs, with the entry each was started for and why, kept so that the action
// goes on and tells the user once at its end.
class StartFailures {
  public:
    // Keeps the failure of `result`; nothing when the program was started.
    void Add(const std::string& program, const std::string& entry, const StartResult& result);
    // Keeps a program that was started (`result`) but did not write its file; `what` says so
    // ("made no WAV file").
    void AddMissingOutput(const std::string& program, const std::string& entry,
                          const std::string& what, const StartResult& result);
    bool Empty() const { return failures_.empty(); }

    // "These programs could not be started:" then each program with its reason and, below it,
    // the entries it failed for; then the same under "These programs ran but did not make their
    // file:". At most kEntriesShown entries per program, so that a batch of hundreds of files with
    // a missing tool still gives a box that fits on the screen. When one of the programs that made
    // nothing is a 32-bit Windows program run through Wine, a last paragraph says how to add
    // Wine's 32-bit part.
    std::string Text() const;

    // Shows Text() in one message box, followed by `epilogue` when it is not empty; nothing
    // when every program was started and made its file.
    void Report(Desktop& desktop, const std::string& epilogue = "") const;

    static constexpr size_t kEntriesShown = 10;

  private:
    struct Failure {
        std::string Program;
        std::string Reason;
        bool Ran = false;
        std::vector<std::string> Entries;
    };
    void Keep(const std::string& program, const std::string& entry, const std::string& reason,
              bool ran);

    std::vector<Failure> failures_;
    bool wine32Bit_ = false;
};

}  // namespace morvek
