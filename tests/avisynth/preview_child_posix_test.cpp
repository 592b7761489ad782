// The Linux parent of the preview's child. A shell script stands in for Wine and the child (the
// real ones are in tests/avisynth_wine), so that each way a child can serve, stall or end is
// certain.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "avisynth/preview_child.h"
#include "base/text.h"
#include "base/text_list.h"
#include "held_kills_posix.h"
#include "runner/execute.h"
#include "temp_dir.h"
#include "test_platform.h"

namespace morvek {
namespace {

using test::ScopedEnv;
using test::TempDir;
using Outcome = FrameAnswer::Outcome;

// A Wine whose child opens a 2x1 clip of 3 frames and serves frame n as the pixels n+1 .. n+8;
// MORVEK_FAKE_WINE says where it goes wrong: "hang-1" and "die-1" at frame 1, "garbage-1" sends
// what is no record for frame 1, "slow-1" takes 3 s for frame 1, "big-1" is a frame of 2 MB, after
// 0.3 s, "ignore-eof" does not end when its requests do, "stall" never opens the script, "refuse"
// gives AviSynth's error as its opening. It records its arguments, one per line, and its process
// number.
constexpr char kFakeWine[] = R"sh(#!/bin/sh
dir=$(dirname "$0")
printf '%s\n' "$@" > "$dir/args"
echo $$ > "$dir/pid"
case "$MORVEK_FAKE_WINE" in
refuse) printf 'opening 62\nMORVEK-AVISYNTH 2\nerror\nThere is no function named FluxSmooth.'
        exit 0 ;;
huge) printf 'opening 52\nMORVEK-AVISYNTH 2\nclip 3 25 1 4097 4096 RGB32 0 0 0\n'
      exit 0 ;;
silent) exit 0 ;;
stall) exec sleep 600 ;;
esac
printf 'opening 46\nMORVEK-AVISYNTH 2\nclip 3 25 1 2 1 RGB32 0 0 0\n'
while read -r word n; do
    case "$MORVEK_FAKE_WINE-$n" in
    hang-1) exec sleep 600 ;;
    die-1) kill -SEGV $$ ;;
    garbage-1) printf 'frame 1 2 1 9\n123456789'; continue ;;
    slow-1) sleep 3 ;;
    big-1) sleep 0.3; printf 'frame 1 1024 512 2097152\n'; head -c 2097152 /dev/zero; continue ;;
    esac
    printf 'frame %s 2 1 8\n' "$n"
    printf "\\$(printf %03o $((n + 1)))\\$(printf %03o $((n + 2)))\\$(printf %03o $((n + 3)))\\$(printf %03o $((n + 4)))"
    printf "\\$(printf %03o $((n + 5)))\\$(printf %03o $((n + 6)))\\$(printf %03o $((n + 7)))\\$(printf %03o $((n + 8)))"
done
[ "$MORVEK_FAKE_WINE" = ignore-eof ] && exec sleep 600
exit 0
)sh";

class PreviewChildPosix : public testing::Test {
  protected:
    PreviewChildPosix() {
        const std::string wine = tmp.Write("bin/wine", kFakeWine);
        ::chmod(wine.c_str(), 0755);
        tmp.MakeDir("prefix/drive_c/windows/syswow64");
        tmp.MakeDir("prefix/dosdevices");
        EXPECT_EQ(::symlink("/", (tmp / "prefix/dosdevices/z:").c_str()), 0);
    }
    std::unique_ptr<PreviewChild> Start(const char* behaviour, ScriptOpening& opening,
                                        int* callbacks = nullptr) {
        const ScopedEnv how("MORVEK_FAKE_WINE", behaviour);
        return PreviewChild::Start(
            child, script, 5,
            [callbacks] {
                if (callbacks != nullptr) {
                    ++*callbacks;
                }
                return true;
            },
            opening);
    }
    int ChildPid() const { return StrToInt(SplitLines(test::ReadAll(tmp / "bin/pid")).at(0)); }
    static bool Gone(int pid) { return ::kill(pid, 0) != 0; }

    TempDir tmp;
    const std::string child = tmp.Write("prog/morvek-avisynth.exe", "MZ not really");
    const std::string script = tmp.Write("My Films/film.AVS", "");
    ScopedEnv path{"PATH", tmp / "bin" + ":/usr/bin:/bin"};
    ScopedEnv prefix{"WINEPREFIX", tmp / "prefix"};
};

TEST_F(PreviewChildPosix, ServesTheFramesAskedForInOrderAndEndsWithItsOwner) {
    ScriptOpening opening;
    std::unique_ptr<PreviewChild> preview = Start("serve", opening);
    ASSERT_NE(preview, nullptr) << opening.Error;
    EXPECT_EQ(opening.Clip, (ClipFacts{3, 25, 1, 2, 1, "RGB32", 0, 0, 0}));
    EXPECT_EQ(SplitLines(test::ReadAll(tmp / "bin/args")),
              (std::vector<std::string>{child, "--preview", "-", "-",
                                        "Z:" + ReplaceAll(script, "/", "\\")}));
    for (const int64_t number : {2, 0, 1, 2}) {
        SCOPED_TRACE(number);
        const FrameAnswer frame = preview->Frame(number, 5, {});
        ASSERT_EQ(frame.Result, Outcome::Shown);
        EXPECT_EQ(frame.Number, number);
        std::vector<uint8_t> pixels;
        for (int i = 1; i <= 8; ++i) {
            pixels.push_back(static_cast<uint8_t>(number + i));
        }
        EXPECT_EQ(frame.Image, (FrameImage{2, 1, pixels}));
    }
    EXPECT_TRUE(preview->Running());
    const int pid = ChildPid();
    const auto before = std::chrono::steady_clock::now();
    preview.reset();
    EXPECT_TRUE(Gone(pid));
    // It ended by itself at the end of its requests, not at the end of the grace.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(900));
}

TEST_F(PreviewChildPosix, AChildThatStallsOrFailsIsStoppedAndReported) {
    struct Case {
        const char* behaviour;
        Outcome result;
        unsigned long exitCode;
    };
    for (const Case& c :
         {Case{"hang", Outcome::TimedOut, 0}, Case{"die", Outcome::NoAnswer, 128u + SIGSEGV},
          Case{"garbage", Outcome::NoAnswer, 128u + SIGKILL}}) {
        SCOPED_TRACE(c.behaviour);
        ScriptOpening opening;
        std::unique_ptr<PreviewChild> preview = Start(c.behaviour, opening);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->Frame(0, 5, {}).Result, Outcome::Shown);
        int callbacks = 0;
        const FrameAnswer frame = preview->Frame(1, 1, [&] {
            ++callbacks;
            return true;
        });
        EXPECT_EQ(frame.Result, c.result);
        EXPECT_EQ(frame.Number, 1);
        if (c.result == Outcome::TimedOut) {
            EXPECT_EQ(frame.LimitSeconds, 1);
            EXPECT_GE(callbacks, 10);  // about every 40 ms during the second
        } else {
            EXPECT_EQ(frame.ExitCode, c.exitCode);
        }
        EXPECT_TRUE(Gone(ChildPid()));
        EXPECT_FALSE(preview->Running());
        EXPECT_EQ(preview->Frame(2, 5, {}).Result, Outcome::NoAnswer);
    }
}

TEST_F(PreviewChildPosix, TheTimeTheOwnerSpendsInItsOwnHandlersIsNotTheChilds) {
    // The window's handlers run in the callback: a dialog held open there, while the frame is made
    // or after it came, is no time AviSynth took.
    struct Case {
        const char* behaviour;
        int limitSeconds;
        int handlerMs;
    };
    for (const Case& c : {Case{"big", 1, 1500}, Case{"slow", 2, 1900}}) {
        SCOPED_TRACE(c.behaviour);
        ScriptOpening opening;
        std::unique_ptr<PreviewChild> preview = Start(c.behaviour, opening);
        ASSERT_NE(preview, nullptr);
        bool first = true;
        const FrameAnswer frame = preview->Frame(1, c.limitSeconds, [&] {
            if (first) {
                first = false;
                ::usleep(static_cast<useconds_t>(c.handlerMs) * 1000);
            }
            return true;
        });
        EXPECT_EQ(frame.Result, Outcome::Shown);
        EXPECT_TRUE(preview->Running());
    }
}

TEST_F(PreviewChildPosix, AnAnswerTheOwnerNoLongerWantsEndsTheChildAtOnce) {
    ScriptOpening opening;
    // Said by the callback's answer, or ended from inside it (the window closed in a handler).
    for (const bool endInside : {false, true}) {
        SCOPED_TRACE(endInside);
        std::unique_ptr<PreviewChild> preview = Start("hang", opening);
        ASSERT_NE(preview, nullptr);
        PreviewChild& child = *preview;
        const auto before = std::chrono::steady_clock::now();
        const FrameAnswer answer = preview->Frame(1, 30, [&] {
            if (endInside) {
                child.End();
                EXPECT_TRUE(Gone(ChildPid()));
            }
            return endInside;
        });
        EXPECT_EQ(answer.Result, Outcome::NoAnswer);
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
        EXPECT_TRUE(Gone(ChildPid()));
        EXPECT_FALSE(preview->Running());
    }
    // Also while the script opens.
    const ScopedEnv how("MORVEK_FAKE_WINE", "stall");
    EXPECT_EQ(PreviewChild::Start(
                  child, script, 30, [] { return false; }, opening),
              nullptr);
    EXPECT_EQ(opening.Result, ScriptOpening::Outcome::NoAnswer);
    EXPECT_TRUE(Gone(ChildPid()));
}

TEST_F(PreviewChildPosix, AChildThatOutlivesItsKillIsLeftAsItIsAndNamedOnce) {
    ScriptOpening opening;
    std::unique_ptr<PreviewChild> preview = Start("hang", opening);
    ASSERT_NE(preview, nullptr);
    const int pid = ChildPid();
    {
        const test::HeldKills stuck(std::chrono::milliseconds(kKilledChildWaitMs + 4000));
        const FrameAnswer frame = preview->Frame(1, 1, {});
        EXPECT_EQ(stuck.Held(), std::vector<int>{pid});
        EXPECT_EQ(frame.Result, Outcome::TimedOut);
        EXPECT_THAT(frame.NotStopped, testing::AllOf(testing::HasSubstr(child),
                                                     testing::HasSubstr(std::to_string(pid))));
        EXPECT_FALSE(preview->Running());
        EXPECT_EQ(preview->Frame(2, 5, {}).NotStopped, "");
        // Neither killed nor waited for again.
        preview.reset();
        EXPECT_EQ(stuck.Held().size(), 1u);
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0);
    }
    EXPECT_TRUE(test::ReapedAfterHeldKill(pid));
}

TEST_F(PreviewChildPosix, AChildThatDoesNotEndWithItsRequestsIsStopped) {
    ScriptOpening opening;
    std::unique_ptr<PreviewChild> preview = Start("ignore-eof", opening);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Frame(0, 5, {}).Result, Outcome::Shown);
    const int pid = ChildPid();
    preview.reset();
    EXPECT_TRUE(Gone(pid));
}

TEST_F(PreviewChildPosix, NoChildIsKeptForAScriptThatGivesNothingToShow) {
    struct Case {
        const char* behaviour;
        ScriptOpening::Outcome result;
    };
    for (const Case& c : {Case{"refuse", ScriptOpening::Outcome::Refused},
                          Case{"huge", ScriptOpening::Outcome::Opened},
                          Case{"silent", ScriptOpening::Outcome::NoWine32}}) {
        SCOPED_TRACE(c.behaviour);
        ScriptOpening opening;
        int callbacks = 0;
        EXPECT_EQ(Start(c.behaviour, opening, &callbacks), nullptr);
        EXPECT_EQ(opening.Result, c.result);
        EXPECT_TRUE(Gone(ChildPid()));
        if (c.result == ScriptOpening::Outcome::Refused) {
            EXPECT_EQ(opening.Error, "There is no function named FluxSmooth.");
        }
    }
    // A name no Windows program can open is not handed over.
    ScriptOpening opening;
    EXPECT_EQ(PreviewChild::Start(child, tmp / "what?.avs", 5, {}, opening), nullptr);
    EXPECT_EQ(opening.Result, ScriptOpening::Outcome::NotChecked);
}

}  // namespace
}  // namespace morvek
