#pragma once

#include "model/controls.h"
#include "model/desktop.h"

namespace morvek {

// Keeps a batch's start button disabled while the batch runs and gives it back, and tells the
// window that no batch step runs any more, however the batch ends.
class BatchRun {
  public:
    BatchRun(Button& button, Desktop& desktop) : button_(button), desktop_(desktop) {
        button_.Enabled = false;
    }
    ~BatchRun() {
        button_.Enabled = true;
        desktop_.ReportIdle();
    }
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

  private:
    Button& button_;
    Desktop& desktop_;
};

}  // namespace morvek
