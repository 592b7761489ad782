// The main of every test program. Its exit status tells CTest the outcome, so that a skipped
// test never hides a failed one: 1 when any test failed (skips or not), kSomeSkipped when every
// test that ran passed but some skipped (the folder's SKIP_RETURN_CODE), 0 when all passed. The
// skipped tests are listed at the end with their reasons, one line each, for `./run test` to
// gather.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kSomeSkipped = 77;

// A skip's message on one line: the reason given to GTEST_SKIP, without gtest's own heading.
std::string SkipReason(const testing::TestResult& result) {
    for (int i = 0; i < result.total_part_count(); ++i) {
        const testing::TestPartResult& part = result.GetTestPartResult(i);
        if (part.skipped()) {
            std::string reason = part.message();
            for (char& c : reason) {
                if (c == '\n' || c == '\r') {
                    c = ' ';
                }
            }
            return reason.empty() ? "no reason given" : reason;
        }
    }
    return "no reason given";
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    if (unit.skipped_test_count() == 0) {
        return status;
    }
    std::printf("\n");
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const testing::TestInfo& test = *suite.GetTestInfo(j);
            if (test.should_run() && test.result()->Skipped()) {
                std::printf("morvek skipped test: %s.%s: %s\n", suite.name(), test.name(),
                            SkipReason(*test.result()).c_str());
            }
        }
    }
    std::fflush(stdout);
    return status != 0 ? status : kSomeSkipped;
}
