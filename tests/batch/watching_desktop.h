#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fake_desktop.h"
#include "model/controls.h"

namespace morvek::test {

// Sees a batch's start button from inside the run, each time a program is about to start.
class WatchingDesktop : public FakeDesktop {
  public:
    WatchingDesktop(std::string folder, const Button& button)
        : FakeDesktop(std::move(folder)), button_(button) {}
    void ReportProgress(const Progress& progress) override {
        FakeDesktop::ReportProgress(progress);
        ButtonStates.push_back(button_.Enabled);
    }
    std::vector<bool> ButtonStates;

  private:
    const Button& button_;
};

}  // namespace morvek::test
