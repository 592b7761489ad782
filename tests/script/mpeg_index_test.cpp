#include "script/mpeg_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/path.h"
#include "base/text.h"
#include "fake_desktop.h"
#include "runner/command_line.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "tool_calls.h"

namespace morvek {
namespace {

using test::Exists;
using test::FakeDesktop;
using test::InstallTool;
using test::Native;
using test::ReadAll;
using test::TempDir;
using test::ToolLog;

// Passed explicitly so that Windows paths give the same text on whichever system the tests run.
constexpr PathStyle kWin = PathStyle::Windows;

TEST(DGIndexCommandLine, IsTheIndexerCallWithTheProjectNamedAfterTheScript) {
    // These are raw strings, so the double backslash is real: the program folder already ends in a
    // separator and the command adds its own. The project name is the script path without .AVS.
    EXPECT_EQ(
        DGIndexCommandLine(R"(C:\Morvek\)", R"(C:\Video\film.mpg)", R"(C:\Video\film.AVS)", kWin),
        R"("C:\Morvek\\DGIndex\DGIndex.exe" -IA=1 -FO=0 -YR=2 -TN=1 -OM=1 )"
        R"(-IF=[C:\Video\film.mpg] -DSD=0 -DRC=0 -DSA=0 -OF=[C:\Video\film] -exit)");

    // Inputs and project holding blanks still reach the indexer as one argument each.
    const auto arguments = SplitCommandLine(DGIndexCommandLine(
        R"(C:\Program Files\Morvek\)", R"(C:\My Video\a.mpg,C:\My Video\b "x".mpg)",
        R"(C:\My Video\a.AVS)", kWin));
    // The program, ten options and -exit make twelve. The blanks and the quotes inside a file name
    // must neither split an argument nor get lost.
    ASSERT_EQ(arguments.size(), 12u);
    EXPECT_EQ(arguments[0], R"(C:\Program Files\Morvek\\DGIndex\DGIndex.exe)");
    EXPECT_EQ(arguments[6], R"(-IF=[C:\My Video\a.mpg,C:\My Video\b "x".mpg])");
    EXPECT_EQ(arguments[10], R"(-OF=[C:\My Video\a])");
}

TEST(ParseAudioDelay, TakesTheTextAfterDelayUpToTheMillisecondEnding) {
    // The marker is upper case and followed by a blank; without it the delay is "0". A blank
    // before "ms" stays in the result. In the last row the text starts after the first marker, in
    // the folder name, and the second marker is cut out of what is left, giving "x\film T01 0".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(C:\Video\film T01 DELAY -66ms.mpa)", "-66"},
        {R"(C:\Video\film T02 DELAY 40ms.mpa)", "40"},
        {R"(C:\Video\film T01.mpa)", "0"},
        {R"(C:\Video\film T01 delay 40ms.mpa)", "0"},
        {R"(C:\Video\film DELAY 12 ms.mpa)", "12 "},
        {R"(C:\DELAY x\film T01 DELAY 0ms.mpa)", R"(x\film T01 0)"},
    };
    for (const auto& [path, delay] : cases) {
        EXPECT_EQ(ParseAudioDelay(path), delay) << path;
    }
}

TEST(DelaySeconds, WritesThreeDecimalsWithAPoint) {
    // For -66 the whole seconds are 0, so the sign cannot come from dividing by 1000. The smallest
    // 32-bit value has no positive counterpart in 32 bits, so it cannot simply be negated first.
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {-66, "-0.066"},
        {0, "0.000"},
        {1500, "1.500"},
        {5, "0.005"},
        {-1000, "-1.000"},
        {123456, "123.456"},
        {std::numeric_limits<int32_t>::max(), "2147483.647"},
        {std::numeric_limits<int32_t>::min(), "-2147483.648"},
    };
    for (const auto& [milliseconds, seconds] : cases) {
        EXPECT_EQ(DelaySeconds(milliseconds), seconds) << milliseconds;
    }
}

TEST(LoaderScript, OpensTheProjectAndDubsTheDelayedAudio) {
    // With audio, picture and sound are first named V and A, because AudioDub needs both, and the
    // delay is then applied to the joined clip in seconds.
    EXPECT_EQ(LoaderScript(R"(C:\Morvek\)", R"(C:\Video\film)",
                           R"(C:\Video\film T01 DELAY -66ms.mpa)", kWin),
              "LoadPlugin(\"C:\\Morvek\\Plugins\\DGDecode.dll\")\r\n"
              "LoadPlugin(\"C:\\Morvek\\Plugins\\mpasource.dll\")\r\n"
              "V=mpeg2source(\"C:\\Video\\film.D2V\")\r\n"
              "A = MPASource(\"C:\\Video\\film T01 DELAY -66ms.mpa\")\r\n"
              "AudioDub(V,A)\r\n"
              "DelayAudio(-0.066)\r\n"
              "ConvertToYUY2()\r\n");
    // "Not_Found" in place of an audio path selects the short form: the project is opened without
    // a name, and the three audio lines are left out.
    EXPECT_EQ(LoaderScript(Native("/opt/m/"), Native("/v/film"), "Not_Found"),
              Native("LoadPlugin(\"/opt/m/Plugins/DGDecode.dll\")\r\n"
                     "LoadPlugin(\"/opt/m/Plugins/mpasource.dll\")\r\n"
                     "mpeg2source(\"/v/film.D2V\")\r\n") +
                  "ConvertToYUY2()\r\n");
    // An audio name without a delay still gets its DelayAudio line, with zero.
    EXPECT_NE(LoaderScript("/opt/m/", "/v/film", "/v/film T01.mpa").find("DelayAudio(0.000)\r\n"),
              std::string::npos);
    // A name holding quotes is put in triple quotes, the AviSynth form for a string that contains
    // them.
    EXPECT_NE(LoaderScript("/opt/m/", "/v/say \"hi\"", "Not_Found")
                  .find("mpeg2source(\"\"\"/v/say \"hi\".D2V\"\"\")\r\n"),
              std::string::npos);
}

TEST(LoaderScript, RefusesADelayThatIsNoNumberAndANameNoScriptCanHold) {
    try {
        LoaderScript("/opt/m/", "/v/film", "/v/film DELAY 12 ms.mpa");
        FAIL() << "no conversion error";
    } catch (const ConversionError& error) {
        // The blank after 12 appears in the message, as the text from the file name is converted
        // untrimmed.
        EXPECT_STREQ(error.what(), "'12 ' ist kein gültiger Integerwert");
    }
    // A line break in a name would end the script line in the middle of the string.
    EXPECT_THROW(LoaderScript("/opt/m/", "/v/two\nlines", "Not_Found"), UnsafeNameError);
}

// A script is known by taking the names out of it, writing it anew from them and comparing the
// two. One changed character is enough for no answer, because an edited script may show a picture
// of another size than its project.
TEST(LoaderScriptProject, KnowsOnlyAScriptExactlyAsItWasWritten) {
    const std::string withAudio = LoaderScript("/opt/m/", "/v/film", "/v/film T01 DELAY -66ms.mpa");
    const std::string quoted = LoaderScript("/opt/\"m\"/", "/v/say \"hi\"", "Not_Found");
    const std::string plain = LoaderScript("/opt/m/", "/v/film", "Not_Found");
    struct Case {
        const char* name;
        std::string script;
        std::optional<std::string> project;
    };
    // Some rows alter just one place: the other plugin folder is put into the mpasource line only,
    // so the two plugin lines disagree. With the delay "x " the writer throws when asked to repeat
    // the script, and that has to come back as no project and not as an exception.
    const Case cases[] = {
        {"with audio", withAudio, "/v/film.D2V"},
        {"without audio", plain, "/v/film.D2V"},
        {"names holding quotes", quoted, "/v/say \"hi\".D2V"},
        {"a line added", plain + "Crop(0,0,-8,0)\r\n", std::nullopt},
        {"a line changed", ReplaceAll(withAudio, "DelayAudio(-0.066)", "DelayAudio(0.5)"),
         std::nullopt},
        {"line feeds only", ReplaceAll(plain, "\r\n", "\n"), std::nullopt},
        {"other plugin folder",
         ReplaceAll(plain, "/opt/m/" + Native("Plugins/mpa"), "/opt/x/" + Native("Plugins/mpa")),
         std::nullopt},
        {"written for the other system",
         LoaderScript("C:\\M\\", "C:\\v\\film", "Not_Found",
                      kNativePathStyle == PathStyle::Windows ? PathStyle::Posix : kWin),
         std::nullopt},
        {"project of another kind", ReplaceAll(plain, ".D2V", ".d2v"), std::nullopt},
        {"delay that is no number", ReplaceAll(withAudio, "-66ms", "x ms"), std::nullopt},
        // Names that no script can be written for: asked to write them again, the writer refuses.
        {"NUL in the project", ReplaceAll(plain, "/v/film", std::string("/v/fi\0lm", 8)),
         std::nullopt},
        {"CR in the audio name", ReplaceAll(withAudio, "film T01", "film\rT01"), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoaderScriptProject(c.script), c.project) << c.name;
    }
}

TEST(DemuxedAudioPath, JoinsTheFolderAndARootKeepsItsSeparator) {
    EXPECT_EQ(DemuxedAudioPath(R"(C:\Video\film)", "film T01.mpa", kWin),
              R"(C:\Video\film T01.mpa)");
    EXPECT_EQ(DemuxedAudioPath(R"(C:\film)", "film T01 DELAY 0ms.mpa", kWin),
              R"(C:\\film T01 DELAY 0ms.mpa)");
    EXPECT_EQ(DemuxedAudioPath("/film", "film T01.mpa", PathStyle::Posix), "//film T01.mpa");
}

// The entries of `folder` that FindDemuxedAudio must consider, in the order the system lists them.
std::vector<std::string> ListedAmong(const std::string& folder,
                                     const std::set<std::string>& names) {
    std::vector<std::string> listed;
    // The order of a directory listing is not specified, so the expected winner is taken from a
    // listing made here and not written down in advance.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (names.count(name) != 0) {
            listed.push_back(name);
        }
    }
    return listed;
}

TEST(FindDemuxedAudio, TakesOnlyLowerCaseMpaFilesStartingWithTheBase) {
    TempDir tmp;
    const std::string base = tmp / "film";
    EXPECT_EQ(FindDemuxedAudio(base), "Not_Found");

    // Each name misses in one way: the ending in another letter case, a base that differs or does
    // not start the name, or another extension. An .mpa further inside, as in film.mpa.bak style
    // names, is not enough.
    for (const char* name : {"film T03.MPA", "film T04.Mpa", "other T01.mpa", "film T05.mpa.bak",
                             "xfilm T06.mpa", "fil.mpa", "film T07.wav"}) {
        tmp.Write(name, "");
    }
    EXPECT_EQ(FindDemuxedAudio(base), "Not_Found");

    // The base is compared without regard to letter case, so FILM matches film.
    tmp.Write("FILM T01 DELAY 40ms.mpa", "");
    EXPECT_EQ(FindDemuxedAudio(base), tmp / "FILM T01 DELAY 40ms.mpa");
}

TEST(FindDemuxedAudio, TheLastMatchTheListingYieldsWins) {
    TempDir tmp;
    // "film mpa T03.MPA" counts although its ending is upper case, because the name holds a
    // lower-case mpa elsewhere; film T09.MPA below has none and does not count. A folder with a
    // fitting name is taken like a file.
    const std::set<std::string> matching = {"film T01 DELAY 0ms.mpa", "film T02 DELAY 40ms.mpa",
                                            "film mpa T03.MPA", "film.mpa", "film folder.mpa"};
    for (const auto& name : matching) {
        if (name == "film folder.mpa") {
            tmp.MakeDir(name);
        } else {
            tmp.Write(name, "");
        }
    }
    tmp.Write("film T09.MPA", "");
    const auto listed = ListedAmong(tmp.Path(), matching);
    // All five must be listed before the last one means anything, and back() on an empty list
    // would be undefined.
    ASSERT_EQ(listed.size(), matching.size());
    // The folder's path has no final separator, so the name follows a single one.
    EXPECT_EQ(FindDemuxedAudio(tmp / "film"), tmp / listed.back());
}

// Sets up a program folder and a video folder, both with blanks in their names so that quoting is
// put to the test in each run. The members are built in the order they are declared, so tmp has to
// stay first, and videoFolder before the two paths made from it.
class GenerateAVSTest : public ::testing::Test {
  protected:
    TempDir tmp;
    ToolLog log{tmp / "calls.log"};
    std::string programFolder = tmp.MakeDir("Morvek Program") + kPathSeparator;
    std::string videoFolder = tmp.MakeDir("My Video") + kPathSeparator;
    std::string scriptPath = videoFolder + "film.AVS";
    std::string base = videoFolder + "film";
    FakeDesktop desktop{programFolder};

    // Called by the tests that need it and not by the fixture, since others want no indexer or a
    // different program in its place.
    void InstallIndexer() {
        InstallTool("fake_dgindex", programFolder + Native("DGIndex/DGIndex.exe"));
    }
};

TEST_F(GenerateAVSTest, IndexesInTheProgramFolderAndWritesTheLoaderScript) {
    InstallIndexer();
    test::ScopedEnv audio("MORVEK_DGINDEX_AUDIO", " T01 DELAY -66ms.mpa");
    // Two inputs joined by a comma, one with a blank in its file name, must arrive inside a single
    // -IF argument.
    const std::string inputs = videoFolder + "film.mpg," + videoFolder + "film 2.mpg";

    EXPECT_TRUE(GenerateAVS(inputs, scriptPath, desktop).Empty());

    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Args, (std::vector<std::string>{
                                 programFolder + Native("/DGIndex/DGIndex.exe"), "-IA=1", "-FO=0",
                                 "-YR=2", "-TN=1", "-OM=1", "-IF=[" + inputs + "]", "-DSD=0",
                                 "-DRC=0", "-DSA=0", "-OF=[" + base + "]", "-exit"}));
    // A running program may report its folder with symbolic links resolved, so the expected path
    // is resolved too.
    EXPECT_EQ(calls[0].CurrentDir, std::filesystem::canonical(programFolder).string());
    ASSERT_EQ(desktop.Runs.size(), 1u);
    EXPECT_EQ(desktop.Runs[0].CurrentDir, programFolder);
    EXPECT_FALSE(desktop.Runs[0].ShowMinimized);
    EXPECT_TRUE(desktop.Runs[0].Wait);
    EXPECT_TRUE(desktop.Messages.empty());

    EXPECT_EQ(ReadAll(scriptPath),
              "LoadPlugin(\"" + programFolder + Native("Plugins/DGDecode.dll") + "\")\r\n" +
                  "LoadPlugin(\"" + programFolder + Native("Plugins/mpasource.dll") + "\")\r\n" +
                  "V=mpeg2source(\"" + base + ".D2V\")\r\n" + "A = MPASource(\"" + base +
                  " T01 DELAY -66ms.mpa\")\r\n" + "AudioDub(V,A)\r\n" + "DelayAudio(-0.066)\r\n" +
                  "ConvertToYUY2()\r\n");
}

TEST_F(GenerateAVSTest, WithoutDemuxedAudioOpensTheProjectAlone) {
    InstallIndexer();
    GenerateAVS(videoFolder + "film.mpg", scriptPath, desktop);
    EXPECT_TRUE(Exists(base + ".D2V"));
    // The line break before mpeg2source rules out the form with audio, where the line begins with
    // "V=".
    EXPECT_NE(ReadAll(scriptPath).find("\r\nmpeg2source(\"" + base + ".D2V\")\r\nConvertToYUY2()"),
              std::string::npos);
}

// The script keeps its name for the project, which opens it where AviSynth runs (Windows, Wine).
TEST_F(GenerateAVSTest, AProjectWrittenInAnotherLetterCaseCounts) {
    InstallIndexer();
    test::ScopedEnv project("MORVEK_DGINDEX_PROJECT", ".d2v");
    const StartFailures failures = GenerateAVS(videoFolder + "film.mpg", scriptPath, desktop);
    EXPECT_TRUE(failures.Empty());
    EXPECT_TRUE(Exists(base + ".d2v"));
    // The script says .D2V although the file on disk ends in .d2v.
    EXPECT_NE(ReadAll(scriptPath).find("\r\nmpeg2source(\"" + base + ".D2V\")\r\n"),
              std::string::npos);
}

TEST_F(GenerateAVSTest, AnIndexerThatCannotStartIsNamedAndLeavesTheScriptAlone) {
    // The old text stands in for an earlier script, so that an overwritten or emptied file would
    // show.
    test::WriteAll(scriptPath, "old");
    const StartFailures failures = GenerateAVS(videoFolder + "film.mpg", scriptPath, desktop);
    // The attempt is recorded although nothing started, because no indexer was installed.
    ASSERT_EQ(desktop.Runs.size(), 1u);
    EXPECT_FALSE(desktop.Runs[0].Started);
    EXPECT_EQ(ReadAll(scriptPath), "old");
    EXPECT_EQ(failures.Text(), "These programs could not be started:\n" + programFolder +
                                   test::Native("/DGIndex/DGIndex.exe") + " (not found)\n    for " +
                                   videoFolder + "film.mpg");
    EXPECT_TRUE(desktop.Messages.empty());  // the caller reports it
}

TEST_F(GenerateAVSTest, AnIndexerThatMadeNoProjectIsNamedAndLeavesTheScriptAlone) {
    InstallTool("writes_nothing", programFolder + Native("DGIndex/DGIndex.exe"));
    test::WriteAll(scriptPath, "old");
    const StartFailures failures = GenerateAVS(videoFolder + "film.mpg", scriptPath, desktop);
    // The program did run, which sets this case apart from one that cannot start: the missing
    // project is what is reported.
    EXPECT_EQ(log.Calls().size(), 1u);
    EXPECT_EQ(ReadAll(scriptPath), "old");
    EXPECT_EQ(failures.Text(), "These programs ran but did not make their file:\n" + programFolder +
                                   test::Native("/DGIndex/DGIndex.exe") +
                                   " (made no project file)\n    for " + videoFolder + "film.mpg");
}

TEST_F(GenerateAVSTest, ADelayThatIsNoNumberLeavesNoHalfWrittenScript) {
    InstallIndexer();
    test::ScopedEnv audio("MORVEK_DGINDEX_AUDIO", " T01 DELAY 12 ms.mpa");
    // How the indexing ended, so that an unexpected end says what happened instead.
    const auto outcome = [&] {
        try {
            const StartFailures failures =
                GenerateAVS(videoFolder + "film.mpg", scriptPath, desktop);
            return "no conversion error; failures: " + failures.Text();
        } catch (const ConversionError& error) {
            // The explicit std::string gives both returns the same type, which the lambda's
            // deduced return type requires.
            return std::string("conversion error: ") + error.what();
        }
    };
    const std::string expected = "conversion error: '12 ' ist kein gültiger Integerwert";
    EXPECT_EQ(outcome(), expected);
    // The bad delay comes to light only after indexing, when the script text is built. The file
    // must not have been opened for writing by then, or an empty script would be left here and the
    // old one would be lost in the second run.
    EXPECT_FALSE(Exists(scriptPath));

    test::WriteAll(scriptPath, "old");
    EXPECT_EQ(outcome(), expected);
    EXPECT_EQ(ReadAll(scriptPath), "old");
}

}  // namespace
}  // namespace morvek
