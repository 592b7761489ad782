// The Windows parent of the preview's child. A small program stands in for morvek.exe serving
// frames (the real one is in tests/ui/win32), so that each way a child can serve, stall or end is
// certain.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avisynth/preview_child.h"
#include "temp_dir.h"
#include "test_platform.h"

namespace morvek {
namespace {

using test::ScopedEnv;
using test::TempDir;
using Outcome = FrameAnswer::Outcome;

// MORVEK_TEST_TOOLS_DIR is joined to the name as it stands, so it has to end with a separator.
const std::string kFakeChild =
    std::string(MORVEK_TEST_TOOLS_DIR) + "fake_preview_child" + MORVEK_EXE_SUFFIX;

// Eight bytes counting up from n + 1, so each frame asked for has its own image: frame 2 gives 3
// to 10, and a mixed-up answer shows.
std::vector<uint8_t> Pixels(int n) {
    std::vector<uint8_t> pixels;
    for (int i = 1; i <= 8; ++i) {
        pixels.push_back(static_cast<uint8_t>(n + i));
    }
    return pixels;
}

// Each start in a test uses the same script path and the same opening, so both ChildEnded and
// opening speak of the child started last.
class PreviewChildWin32 : public testing::Test {
  protected:
    // The fault travels in the environment, which is put back when this returns. The child
    // therefore has to be created inside PreviewChild::Start.
    std::unique_ptr<PreviewChild> Start(const std::string& fault, int limitSeconds = 30) {
        ScopedEnv env("MORVEK_FAKE_PREVIEW", fault);
        return PreviewChild::Start(
            kFakeChild, script, limitSeconds,
            [this] {
                // True keeps the wait going; false would give the child up.
                ++waits;
                return true;
            },
            opening);
    }
    // Whether the child that served `script` has ended.
    bool ChildEnded() const {
        // The child leaves its process number beside the script. If the text holds no number,
        // stoul throws and the test fails, rather than taking the child for ended.
        const DWORD pid = static_cast<DWORD>(std::stoul(test::ReadAll(script + ".pid")));
        HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
        if (process == nullptr) {
            return true;
        }
        // An ended process can still be opened while another handle to it is held, so opening it
        // proves nothing. Its handle is signalled once it ends, and a wait of 0 ms looks without
        // blocking.
        const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
        ::CloseHandle(process);
        return ended;
    }

    TempDir tmp;
    // Written through tmp, which must stay declared above it.
    std::string script = tmp.Write("movie.avs", "Version()");
    ScriptOpening opening;
    int waits = 0;
};

TEST_F(PreviewChildWin32, ServesTheFramesAskedForAndEndsWithItsOwner) {
    auto child = Start("");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(opening.Result, ScriptOpening::Outcome::Opened);
    EXPECT_EQ(opening.Clip.Frames, 3);
    // Out of order, so that a child merely counting up would be caught.
    for (int n : {2, 0, 1}) {
        const FrameAnswer answer = child->Frame(n, 30, {});
        ASSERT_EQ(answer.Result, Outcome::Shown) << n;
        EXPECT_EQ(answer.Number, n);
        EXPECT_EQ(answer.Image, (FrameImage{2, 1, Pixels(n)}));
    }
    EXPECT_TRUE(child->Running());
    child.reset();
    EXPECT_TRUE(ChildEnded());
}

TEST_F(PreviewChildWin32, AChildThatStallsDiesOrBreaksItsStreamIsStoppedAndReported) {
    // exitCode is compared just for the children that did not time out; the 0 of hang-1 is not
    // looked at.
    const struct {
        const char* fault;
        Outcome result;
        unsigned long exitCode;
    } cases[] = {{"hang-1", Outcome::TimedOut, 0},
                 {"die-1", Outcome::NoAnswer, 3},
                 {"garbage-1", Outcome::NoAnswer, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        auto child = Start(c.fault, 2);
        ASSERT_NE(child, nullptr);
        ASSERT_EQ(child->Frame(0, 2, {}).Result, Outcome::Shown);
        // Start counted its own waits here, and they would hide a Frame that never calls back.
        waits = 0;
        const FrameAnswer answer = child->Frame(1, 2, [this] {
            ++waits;
            return true;
        });
        EXPECT_EQ(answer.Result, c.result);
        if (c.result == Outcome::TimedOut) {
            EXPECT_EQ(answer.LimitSeconds, 2);
            // Every few dozen milliseconds over two seconds.
            EXPECT_GT(waits, 10);
        } else {
            EXPECT_EQ(answer.ExitCode, c.exitCode);
        }
        EXPECT_FALSE(child->Running());
        EXPECT_TRUE(ChildEnded());
        // A stopped child is not replaced: later requests get NoAnswer.
        EXPECT_EQ(child->Frame(2, 2, {}).Result, Outcome::NoAnswer);
    }
}

TEST_F(PreviewChildWin32, TheTimeTheOwnerSpendsInItsOwnHandlersIsNotTheChilds) {
    // Frame 1 takes the child 3 s; a dialog held open for 1.9 s in the first callback is not
    // part of its limit of 2 s.
    auto child = Start("slow-1");
    ASSERT_NE(child, nullptr);
    bool first = true;
    const FrameAnswer answer = child->Frame(1, 2, [&] {
        if (first) {
            first = false;
            ::Sleep(1900);
        }
        return true;
    });
    // With the handler's time counted, the limit would pass at 2 s, before the frame is ready at 3
    // s. Without it, about 1.1 s of waiting is charged.
    EXPECT_EQ(answer.Result, Outcome::Shown);
    EXPECT_TRUE(child->Running());
}

TEST_F(PreviewChildWin32, AnAnswerTheOwnerNoLongerWantsEndsTheChildAtOnce) {
    // Said by the callback's answer, or ended from inside it (the window closed in a handler).
    for (const bool endInside : {false, true}) {
        SCOPED_TRACE(endInside);
        auto child = Start("hang-1");
        ASSERT_NE(child, nullptr);
        PreviewChild& preview = *child;
        const ULONGLONG before = ::GetTickCount64();
        const FrameAnswer answer = child->Frame(1, 30, [&] {
            if (endInside) {
                preview.End();
                // The child must be gone when End returns, while Frame is still on the stack.
                EXPECT_TRUE(ChildEnded());
            }
            // After End the callback says to go on, so the NoAnswer can come from End alone; in
            // the other case it comes from this false.
            return endInside;
        });
        EXPECT_EQ(answer.Result, Outcome::NoAnswer);
        // Far below the limit of 30 s, so a Frame that sat out the hang fails here.
        EXPECT_LT(::GetTickCount64() - before, 10000u);
        EXPECT_FALSE(child->Running());
        EXPECT_TRUE(ChildEnded());
    }
}

TEST_F(PreviewChildWin32, AChildThatDoesNotEndWithItsRequestsIsStopped) {
    auto child = Start("ignore-eof");
    ASSERT_NE(child, nullptr);
    // The child goes on after its requests close, so destroying the owner has to stop it.
    child.reset();
    EXPECT_TRUE(ChildEnded());
}

TEST_F(PreviewChildWin32, NoChildIsKeptForAScriptThatGivesNothingToShow) {
    EXPECT_EQ(Start("refuse"), nullptr);
    EXPECT_EQ(opening.Result, ScriptOpening::Outcome::Refused);
    EXPECT_EQ(opening.Error, "There is no function named FluxSmooth.");
    EXPECT_TRUE(ChildEnded());

    // The same opening is filled again, so the refusal above must be overwritten.
    EXPECT_EQ(Start("silent"), nullptr);
    EXPECT_EQ(opening.Result, ScriptOpening::Outcome::NoAnswer);
    EXPECT_EQ(opening.ExitCode, 7u);
}

TEST_F(PreviewChildWin32, AProgramThatCannotStartIsAnError) {
    // A program that is not there throws, unlike a script that cannot be shown, which gives null
    // and an outcome in opening.
    EXPECT_THROW(PreviewChild::Start(tmp.Path() + "\\missing.exe", script, 30, {}, opening),
                 std::runtime_error);
}

}  // namespace
}  // namespace morvek
