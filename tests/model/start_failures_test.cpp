/*
 * Checks how StartFailures turns failed starts and missing output files into one message. Entries
 * are grouped by program and reason, failed starts come before missing files, and advice on Wine
 * follows at the end. The first two tests compare the text whole, so a change of wording or line
 * breaks has to be made here too.
 */
#include "model/start_failures.h"

#include <gtest/gtest.h>

#include "fake_desktop.h"

namespace morvek {
namespace {

TEST(StartFailures, EachProgramAndReasonIsNamedOnceWithItsEntries) {
    StartFailures failures;
    // A successful start leaves no entry, so the report that follows must show no message at all.
    failures.Add("/p/enc", "one", StartResult::Ok());
    EXPECT_TRUE(failures.Empty());
    test::FakeDesktop desktop;
    failures.Report(desktop);
    EXPECT_TRUE(desktop.Messages.empty());

    // Twelve entries fall under one reason: e1 to e10 are named, and e11 and e12 become "and 2
    // more".
    for (int i = 1; i <= 12; ++i) {
        failures.Add("/p/enc", "e" + std::to_string(i), StartResult::Failed("not found"));
    }
    // The same program with another reason opens a group of its own and does not add to the count
    // of the first.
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

TEST(StartFailures, ProgramsThatMadeNothingFollowUnderTheirOwnHeading) {
    StartFailures failures;
    // The start result is Ok because the program did run. These entries are added before and after
    // the failed start, yet come out together under the second heading.
    failures.AddMissingOutput("/p/x", "a", "made no WAV file", StartResult::Ok());
    failures.Add("/p/enc", "a", StartResult::Failed("not found"));
    failures.AddMissingOutput("/p/x", "b", "made no WAV file", StartResult::Ok());
    EXPECT_FALSE(failures.Empty());

    EXPECT_EQ(failures.Text(),
              "These programs could not be started:\n/p/enc (not found)\n    for a\n\n"
              "These programs ran but did not make their file:\n/p/x (made no WAV file)\n"
              "    for a\n    for b");
}

TEST(StartFailures, AWindowsProgramOf32BitsRunThroughWineAddsHowToGet32BitWine) {
    StartResult underWine = StartResult::Ok();
    underWine.Wine32Bit = true;
    StartFailures failures;
    failures.AddMissingOutput("/p/dgindex.exe", "/v/a.mpg", "made no project file", underWine);
    failures.AddMissingOutput("/p/x", "b", "made no WAV file", StartResult::Ok());

    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check. The advice follows both groups although only one result carries the flag.
    const std::string text = failures.Text();
    EXPECT_EQ(text.rfind("These programs ran but did not make their file:\n/p/dgindex.exe (made "
                         "no project file)\n    for /v/a.mpg\n/p/x (made no WAV file)\n    for b"
                         "\n\nA 32-bit Windows program was run through Wine, ",
                         0),
              0u)
        << text;
    for (const char* step : {"sudo dpkg --add-architecture i386\n", "sudo apt-get update\n",
                             "sudo apt-get install wine32:i386\n", "wineboot -u"}) {
        EXPECT_NE(text.find(step), std::string::npos) << step;
    }
}

}  // namespace
}  // namespace morvek
