#include "ui/common/window_caption.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace morvek::test {
namespace {

TEST(ProgressCaption, ShowsTheTimeLeftRoundedToWhatAnEstimateCanTell) {
    const std::string step = "Morvek V4.1 - Audio 3/40: encoding film.AVS";
    const struct {
        std::optional<int64_t> secondsLeft;
        const char* shown;
    } cases[] = {
        {std::nullopt, ""},                    // no estimate yet
        {-3, ""},                              // none the batch can stand by
        {0, " - about 0:00:05 left"},          // work remains while the step runs
        {2, " - about 0:00:05 left"},          //
        {43, " - about 0:00:45 left"},         // 5-second steps below a minute
        {58, " - about 0:01:00 left"},         //
        {125, " - about 0:02:10 left"},        // 10-second steps below ten minutes
        {599, " - about 0:10:00 left"},        //
        {6729, " - about 1:52:00 left"},       // whole minutes beyond
        {6750, " - about 1:53:00 left"},       //
        {3599, " - about 1:00:00 left"},       //
        {360'010, " - about 100:00:00 left"},  // days of work stay in hours
    };
    for (const auto& c : cases) {
        const Progress progress{"Audio",       3, 40, "encoding", Native("/v/film.AVS"),
                                c.secondsLeft, 0};
        EXPECT_EQ(ProgressCaption(progress), step + c.shown) << c.secondsLeft.value_or(-1);
    }
}

}  // namespace
}  // namespace morvek::test
