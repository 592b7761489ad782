/*
 * Converts the entry in progress, counted from 1, into finished entries: 3 of 5 gives 2 done,
 * capped at Total.
 */
#include "ui/common/task_progress.h"

namespace morvek {

TaskProgress TaskProgressOf(const Progress& progress) {
    if (progress.Total == 0) {
        return {};
    }
    const size_t done = progress.Entry > 0 ? progress.Entry - 1 : 0;
    return {true, done < progress.Total ? done : progress.Total, progress.Total,
            progress.Failed > 0};
}

}  // namespace morvek
