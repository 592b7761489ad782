// The Linux side of asking the user's AviSynth: whether to ask at all, and how the child that Wine
// starts is heard. A shell script stands in for Wine here (the real Wine and AviSynth are in the
// Qt window's tests), so that each way a child can end is certain.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "avisynth/script_opener.h"
#include "base/text.h"
#include "base/text_list.h"
#include "held_kills_posix.h"
#include "runner/execute.h"
#include "runner/wine.h"
#include "temp_dir.h"
#include "test_platform.h"

namespace morvek {
namespace {

using test::ScopedEnv;
using test::TempDir;
using Outcome = ScriptOpening::Outcome;

// A Wine whose program does what MORVEK_FAKE_WINE says: answers, hangs, runs nothing, or crashes.
// It records its arguments, one per line, and its process number.
constexpr char kFakeWine[] = R"(#!/bin/sh
dir=$(dirname "$0")
printf '%s\n' "$@" > "$dir/args"
echo $$ > "$dir/pid"
echo start >> "$dir/starts"
if [ "$2" = --open-scripts ]; then
    # The list mode: each script as its name says; "goodN" gives a clip of N frames.
    [ "$MORVEK_FAKE_WINE" = nothing ] && exit 0
    list=$(cat)
    IFS='
'
    for path in $list; do
        case "$path" in
        *hang*) exec sleep 600 ;;
        *crash*) kill -SEGV $$ ;;
        *junk*) printf 'opening x\n' ;;
        *good*)
            frames=${path##*good}
            answer="MORVEK-AVISYNTH 2
clip ${frames%.avs} 25 1 2 2 YUY2 48000 2 96000
"
            printf 'opening %d\n%s' "${#answer}" "$answer" ;;
        esac
    done
    exit 0
fi
case "$MORVEK_FAKE_WINE" in
answer) printf 'MORVEK-AVISYNTH 2\nclip 1500 25 1 700 560 YUY2 48000 2 2880000\n' ;;
refuse) printf 'MORVEK-AVISYNTH 2\nerror\nCrop: YUV image can only be cropped by Mod 2 (left side).' ;;
hang) exec sleep 600 ;;
nothing) exit 0 ;;
crash) kill -SEGV $$ ;;
esac
)";

// Sets up a 64-bit Wine prefix and a fake Wine found first on PATH. Members are made in the order
// written: tmp comes first because the rest build paths in it, and it is destroyed last, after the
// environment is put back.
class ScriptOpenerPosix : public testing::Test {
  protected:
    ScriptOpenerPosix() {
        // Written as an ordinary file, it needs the execute bit before a search of PATH can run
        // it.
        const std::string wine = tmp.Write("bin/wine", kFakeWine);
        ::chmod(wine.c_str(), 0755);
        tmp.MakeDir("prefix/drive_c/windows/system32");
        // Having syswow64 beside system32 is what marks the prefix as 64-bit; a test below removes
        // it to get a 32-bit one.
        tmp.MakeDir("prefix/drive_c/windows/syswow64");
        tmp.MakeDir("prefix/dosdevices");
        // Maps the root to Z:, which is where the Z: paths expected below come from.
        EXPECT_EQ(::symlink("/", (tmp / "prefix/dosdevices/z:").c_str()), 0);
    }
    // Reads what the fake Wine was started with.
    std::vector<std::string> WineArguments() const {
        // The fake overwrites args at each start, so these are the arguments of the latest one,
        // while the starts file grows by a line each time.
        return SplitLines(test::ReadAll(tmp / "bin/args"));
    }

    TempDir tmp;
    // The first two bytes, MZ, are those of a Windows program, and are all this file has of one.
    const std::string child = tmp.Write("prog/morvek-avisynth.exe", "MZ not really");
    // The fake's folder stands before the system's, so an installed Wine is not used. The system
    // folders stay because the script calls dirname, cat and sleep.
    ScopedEnv path{"PATH", tmp / "bin" + ":/usr/bin:/bin"};
    ScopedEnv prefix{"WINEPREFIX", tmp / "prefix"};
};

// Each step changes the prefix left by the one before, so their order matters.
TEST_F(ScriptOpenerPosix, AsksOnlyWhereWinesLoaderFindsAnAviSynthForTheChild) {
    EXPECT_FALSE(AvisynthInstalled(child)) << "no AviSynth.dll anywhere";
    test::WriteAll(tmp / "prefix/drive_c/windows/system32/AviSynth.dll", "MZ");
    EXPECT_FALSE(AvisynthInstalled(child)) << "a 64-bit system folder is not the child's";
    // In capitals, because Windows ignores case in file names and the look has to do so on a Linux
    // file system too.
    test::WriteAll(tmp / "prefix/drive_c/windows/syswow64/AVISYNTH.DLL", "MZ");
    EXPECT_TRUE(AvisynthInstalled(child));
    {
        const ScopedEnv noWine("PATH", tmp / "prog");
        EXPECT_FALSE(AvisynthInstalled(child)) << "no Wine on PATH";
    }
    {
        // Never a prefix made by this look.
        const ScopedEnv noPrefix("WINEPREFIX", tmp / "none");
        EXPECT_FALSE(AvisynthInstalled(child));
        EXPECT_FALSE(test::Exists(tmp / "none/drive_c"));
    }
    EXPECT_FALSE(AvisynthInstalled(tmp / "prog/missing.exe"));
    // Named like a program but without the MZ at its start, so the name alone is not enough.
    EXPECT_FALSE(AvisynthInstalled(tmp.Write("prog/script.exe", "#!/bin/sh\n")));

    // A prefix of 32-bit Windows has system32 only; and a DLL beside the child counts anywhere.
    ::unlink((tmp / "prefix/drive_c/windows/syswow64/AVISYNTH.DLL").c_str());
    ::rmdir((tmp / "prefix/drive_c/windows/syswow64").c_str());
    // The DLL in system32 that did not count above counts now, since without syswow64 that folder
    // is the 32-bit one.
    EXPECT_TRUE(AvisynthInstalled(child));
    ::unlink((tmp / "prefix/drive_c/windows/system32/AviSynth.dll").c_str());
    // With that DLL gone too the answer turns, which shows that it was the one found.
    EXPECT_FALSE(AvisynthInstalled(child));
    test::WriteAll(tmp / "prog/avisynth.dll", "MZ");
    EXPECT_TRUE(AvisynthInstalled(child));
}

TEST_F(ScriptOpenerPosix, HearsEveryWayTheChildEnds) {
    // The blank in the folder's name checks that the path reaches Wine as one argument.
    const std::string script = tmp.Write("My Films/film.AVS", "");
    struct Case {
        const char* behaviour;
        Outcome result;
    };
    for (const Case& c : {Case{"answer", Outcome::Opened}, Case{"refuse", Outcome::Refused},
                          Case{"nothing", Outcome::NoWine32}, Case{"crash", Outcome::NoAnswer},
                          Case{"hang", Outcome::TimedOut}}) {
        SCOPED_TRACE(c.behaviour);
        const ScopedEnv behaviour("MORVEK_FAKE_WINE", c.behaviour);
        int callbacks = 0;

        // The limit of 2 s is there for the hanging child; the others end by themselves.
        const ScriptOpening opening = OpenScriptInChild(child, script, 2, [&] { ++callbacks; });

        EXPECT_EQ(opening.Result, c.result);
        // The script's path is given as Windows sees it: /tmp/x/film.AVS becomes
        // Z:\tmp\x\film.AVS.
        EXPECT_EQ(WineArguments(),
                  (std::vector<std::string>{child, "--open-script", "-",
                                            "Z:" + ReplaceAll(script, "/", "\\")}));
        EXPECT_GT(callbacks, 0);
        // Whatever it did, it is gone.
        const int pid = StrToInt(SplitLines(test::ReadAll(tmp / "bin/pid")).at(0));
        // Signal 0 asks whether the process exists and sends nothing. It still succeeds for a
        // child that has ended but is not reaped, so this demands the reaping as well. The fake
        // uses exec for sleep, so the recorded number is also that of the hanging process.
        EXPECT_NE(::kill(pid, 0), 0);
        switch (c.result) {
            case Outcome::Opened:
                EXPECT_EQ(opening.Clip.Frames, 1500);
                EXPECT_EQ(opening.Clip.Width, 700);
                break;
            case Outcome::Refused:
                EXPECT_EQ(opening.Error,
                          "Crop: YUV image can only be cropped by Mod 2 (left side).");
                break;
            // The fake ended normally without a word, which is taken as a Wine unable to run
            // 32-bit programs, so the error tells how to install that.
            case Outcome::NoWine32:
                EXPECT_NE(opening.Error.find("apt-get install wine32:i386"), std::string::npos);
                break;
            case Outcome::NoAnswer:
                // A death by signal is reported as a shell does, 128 plus the signal's number: 139
                // for SIGSEGV, which is 11.
                EXPECT_EQ(opening.ExitCode, 128u + SIGSEGV);
                break;
            case Outcome::TimedOut:
                EXPECT_EQ(opening.LimitSeconds, 2);
                break;
            default:
                break;
        }
    }
}

TEST_F(ScriptOpenerPosix, AListIsAnsweredByOneChildAndANewOneGoesOnAfterAFailure) {
    // The fake goes by the names alone, so the files are empty. The one with a colon is not even
    // written, as it must not be handed over.
    const std::vector<std::string> scripts = {
        tmp.Write("good1.avs", ""), tmp.Write("crash.avs", ""), tmp.Write("good2.avs", ""),
        tmp.Write("hang.avs", ""),  tmp.Write("junk.avs", ""),  tmp / "a:b.avs",
        tmp.Write("good3.avs", "")};
    std::vector<size_t> told;
    int callbacks = 0;

    const std::vector<ScriptOpening> openings = OpenScriptsInChild(
        child, scripts, 2, [&] { ++callbacks; },
        [&](size_t number, const ScriptOpening&) { told.push_back(number); });

    ASSERT_EQ(openings.size(), scripts.size());
    // The first child answers good1 and dies at crash; the second answers good2 and hangs; the
    // third breaks its stream at junk; the fourth answers good3. The colon name costs no start,
    // which makes four.
    const Outcome expected[] = {Outcome::Opened,   Outcome::NoAnswer, Outcome::Opened,
                                Outcome::TimedOut, Outcome::NoAnswer, Outcome::NotChecked,
                                Outcome::Opened};
    for (size_t i = 0; i < scripts.size(); ++i) {
        SCOPED_TRACE(scripts[i]);
        EXPECT_EQ(openings[i].Result, expected[i]);
    }
    // The fake takes the frame count from the name, so a result put at the wrong index shows:
    // good2 must give 2 frames.
    EXPECT_EQ(openings[0].Clip.Frames, 1);
    EXPECT_EQ(openings[0].Clip.AudioSamples, 96000);
    EXPECT_EQ(openings[2].Clip.Frames, 2);
    EXPECT_EQ(openings[6].Clip.Frames, 3);
    EXPECT_EQ(openings[1].ExitCode, 128u + SIGSEGV);
    EXPECT_EQ(openings[3].LimitSeconds, 2);
    // Each told once; the child's answers in the list's order.
    std::vector<size_t> sorted = told;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6}));
    // When the unopenable name, index 5, is told is left free, so it is taken out before the order
    // is checked.
    EXPECT_EQ(std::erase(told, 5u), 1u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    // A start for the list, then one after each script that ended a child.
    EXPECT_EQ(SplitLines(test::ReadAll(tmp / "bin/starts")).size(), 4u);
    // The paths are not among the arguments: the fake reads them from its standard input, one to a
    // line.
    EXPECT_EQ(WineArguments(), (std::vector<std::string>{child, "--open-scripts", "-", "-"}));
    EXPECT_GT(callbacks, 0);

    // A Wine that runs no 32-bit program is started once, not once for each script.
    ::unlink((tmp / "bin/starts").c_str());
    // From here the fake exits at once with 0, before reading the list.
    const ScopedEnv nothing("MORVEK_FAKE_WINE", "nothing");
    for (const ScriptOpening& opening :
         OpenScriptsInChild(child, {scripts[0], scripts[2]}, 2, {}, {})) {
        EXPECT_EQ(opening.Result, Outcome::NoWine32);
    }
    // Both scripts got their result from this single start; the file was removed above so that the
    // count begins anew.
    EXPECT_EQ(SplitLines(test::ReadAll(tmp / "bin/starts")).size(), 1u);
}

TEST_F(ScriptOpenerPosix, AChildThatOutlivesItsKillIsLeftAsItIsAndNamed) {
    const std::string script = tmp.Write("film.avs", "");
    const ScopedEnv behaviour("MORVEK_FAKE_WINE", "hang");
    // Declared outside the block because the child is reaped after the kill is let through.
    int pid = 0;
    {
        // Holds the kill back 4 s longer than the opener waits for a killed child, so the opener
        // has to give up while the child still runs.
        const test::HeldKills stuck(std::chrono::milliseconds(kKilledChildWaitMs + 4000));
        const ScriptOpening opening = OpenScriptInChild(child, script, 1, {});
        pid = StrToInt(SplitLines(test::ReadAll(tmp / "bin/pid")).at(0));
        // One kill, aimed at the child itself.
        EXPECT_EQ(stuck.Held(), std::vector<int>{pid});
        EXPECT_EQ(opening.Result, Outcome::TimedOut);
        EXPECT_THAT(opening.NotStopped, testing::AllOf(testing::HasSubstr(child),
                                                       testing::HasSubstr(std::to_string(pid))));
        // Given up on before its end, and left unreaped.
        int status = 0;
        // With WNOHANG, 0 means a child of ours that is still running; -1 would mean that it was
        // already reaped.
        EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0);
    }
    // Its end, once the system lets it, is still ours to reap.
    EXPECT_TRUE(test::ReapedAfterHeldKill(pid));
}

TEST_F(ScriptOpenerPosix, ANameNoWindowsProgramCanOpenIsNotHandedOver) {
    // A name handed over by mistake would come back as Opened, not as some other failure.
    const ScopedEnv behaviour("MORVEK_FAKE_WINE", "answer");
    for (const char* name : {"a:b.avs", "what?.avs", "say \"hi\".avs", "a\\b.avs", "x|y.avs"}) {
        SCOPED_TRACE(name);
        const ScriptOpening opening = OpenScriptInChild(child, tmp / name, 2, {});
        EXPECT_EQ(opening.Result, Outcome::NotChecked);
        EXPECT_NE(opening.Error.find("\\ : * ? \" < > |"), std::string::npos) << opening.Error;
        // The fake writes args first thing at any start, so its absence proves that Wine was not
        // run.
        EXPECT_FALSE(test::Exists(tmp / "bin/args"));
    }
}

TEST(PathUnderWine, PutsTheRootOnItsDriveWithBackslashes) {
    EXPECT_EQ(PathUnderWine("/home/me/My Films/film.AVS", "Z:"),
              "Z:\\home\\me\\My Films\\film.AVS");
    // The drive is the caller's choice, and letters outside ASCII pass unchanged.
    EXPECT_EQ(PathUnderWine("/v/Grüße, café.avs", "Y:"), "Y:\\v\\Grüße, café.avs");
    // A relative path has no root to put on a drive, so there is no answer.
    EXPECT_EQ(PathUnderWine("film.avs", "Z:"), std::nullopt);
    EXPECT_EQ(PathUnderWine("/v/a*b.avs", "Z:"), std::nullopt);
}

}  // namespace
}  // namespace morvek
