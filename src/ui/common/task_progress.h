#pragma once

#include <cstddef>

#include "model/desktop.h"

namespace morvek {

// A running batch as the desktop's task bar or launcher shows it beside the window's button: the
// entries done out of all, and whether any failed so far.
struct TaskProgress {
    bool Shown = false;  // only for a batch of entries; not for a script being opened
    size_t Done = 0;
    size_t Total = 0;
    bool Failing = false;

    friend bool operator==(const TaskProgress&, const TaskProgress&) = default;
};

// While `progress` runs: the entries before the one in progress are done.
TaskProgress TaskProgressOf(const Progress& progress);

}  // namespace morvek
