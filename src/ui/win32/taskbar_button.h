#pragma once

#include <windows.h>

#include <shobjidl.h>

#include <functional>

#include "ui/common/task_progress.h"

namespace morvek {

// The window's button on the task bar shows a running batch's progress, in red once an entry
// failed. The system tells the window when its button exists (CreatedMessage(), again after the
// task bar restarts); until then, and where the system has no task bar list to reach (Wine may
// lack it), the progress is only kept.
class TaskbarButton {
  public:
    // The system's task bar list, or null; the caller owns the reference it gets.
    using ListMaker = std::function<ITaskbarList3*()>;

    TaskbarButton();
    ~TaskbarButton();
    TaskbarButton(const TaskbarButton&) = delete;
    TaskbarButton& operator=(const TaskbarButton&) = delete;

    // The message the system sends a top-level window once its task bar button exists.
    static UINT CreatedMessage();

    // Where the list comes from, instead of the system.
    void UseListMaker(ListMaker maker) { maker_ = std::move(maker); }
    // The button of `window` exists now: shows on it what there is to show.
    void Created(HWND window);
    void Show(const TaskProgress& progress);

  private:
    void Apply();
    void Release();

    ListMaker maker_;
    HWND window_ = nullptr;
    ITaskbarList3* list_ = nullptr;
    bool comStarted_ = false;
    TaskProgress shown_;
};

}  // namespace morvek
