/*
 * Checks that TaskProgressOf counts the entries finished before the one in progress, capped at the
 * total, and tells whether one has failed.
 */
#include "ui/common/task_progress.h"

#include <gtest/gtest.h>

namespace morvek::test {
namespace {

TEST(TaskProgress, CountsTheEntriesBeforeTheOneInProgressAndShowsFailures) {
    const struct {
        size_t entry, total, failed;
        TaskProgress shown;
    } cases[] = {
        {1, 40, 0, {true, 0, 40, false}},
        {3, 40, 0, {true, 2, 40, false}},
        {40, 40, 2, {true, 39, 40, true}},
        {0, 3, 0, {true, 0, 3, false}},  // before the first entry
        {9, 3, 0, {true, 3, 3, false}},  // never beyond all
        {0, 0, 0, {}},                   // a script being opened: no batch
    };
    for (const auto& c : cases) {
        // Only the entry, total and failed counts vary. Entry 40 of 40 gives 39, since the last
        // entry is still being worked on.
        const Progress progress{"Audio", c.entry,      c.total, "encoding",
                                "a.avi", std::nullopt, c.failed};
        EXPECT_EQ(TaskProgressOf(progress), c.shown) << c.entry << "/" << c.total;
    }
}

}  // namespace
}  // namespace morvek::test
