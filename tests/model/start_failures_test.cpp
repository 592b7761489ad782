#include "model/start_failures.h"

#include <gtest/gtest.h>

#include "fake_desktop.h"

namespace morvek {
namespace {

TEST(StartFailures, EachProgramAndReasonIsNamedOnceWithItsEntries) {
    StartFailures failures;
    failures.Add("/p/enc", "one", StartResult::Ok());
    EXPECT_TRUE(failures.Empty());
    test::FakeDesktop desktop;
    failures.Report(desktop);
    EXPECT_TRUE(desktop.Messages.empty());

    for (int i = 1; i <= 12; ++i) {
        failures.Add("/p/enc", "e" + std::to_string(i), StartResult::Failed("not found"));
    }
    failures.Add("/p/enc", "x", StartResult::Failed("not executable"));
    std::string expected = "These programs could not be started:\n/p/enc (not found)";
    for (int i = 1; i <= 10; ++i) {
        expected += "\n    for e" + std::to_string(i);
    }
    expected += "\n    and 2 more\n/p/enc (not executable)\n    for x";
    EXPECT_EQ(failures.Text(), expected);

    failures.Report(desktop, "Nothing was written.");
    ASSERT_EQ(desktop.Messages.size(), 1u);
    EXPECT_EQ(desktop.Messages[0].Caption, "Morvek");
    EXPECT_EQ(desktop.Messages[0].Text, expected + "\n\nNothing was written.");
}

}  // namespace
}  // namespace morvek
