// The audio batch, the split batch and MPEG indexing with the real outside programs' kind: Windows
// programs run under Wine, which read the names Morvek gives them and write the files Morvek then
// uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/audio.h"
#include "batch/split.h"
#include "batch_end.h"
#include "fake_desktop.h"
#include "model/window_model.h"
#include "script/mpeg_index.h"
#include "script/source_selection.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "tool_calls.h"
#include "windows_tools.h"

namespace morvek {
namespace {

using test::Bits;
using test::BitsName;
using test::Exists;
using test::FakeDesktop;
using test::FolderOnDriveZ;
using test::InstallWindowsTool;
using test::NamesProgram;
using test::ReadAll;
using test::TempDir;
using test::ToolLog;
using Args = std::vector<std::string>;

bool AllStarted(const FakeDesktop& desktop) {
    for (const auto& run : desktop.Runs) {
        if (!run.Started) {
            return false;
        }
    }
    return !desktop.Runs.empty();
}

class WindowsTools : public test::WindowsToolsTest {};

TEST_P(WindowsTools, AudioBatchExtractsWithTheWindowsExtractorAndEncodesTheWavItWrote) {
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    const std::string prog = tmp.MakeDir("Morvek Program") + "/";
    Install("fake_avs2wav", prog + "avs2wav.exe");
    Install("fake_besweet", prog + "BeSweet.exe");
    FakeDesktop desktop(prog);
    WindowModel model;
    model.VirtualDubFolder.Text = tmp.MakeDir("vdub") + "/";
    model.CompressWithBeSweet.Checked = true;  // encode; the WAV files stay, to be looked at
    model.AudioProfiles.Lines = {"OGG=-core( -input \"%in\" -output \"%out.ogg\" ) -ogg( -q 4 )"};
    const std::string talk = tmp.Write("my media/our talk.avi", "x");
    const std::string song = tmp.Write("my media/song.wav", "RIFF");
    model.AudioFiles.Lines = {talk, song};
    const std::string base = tmp / "my media/our talk";

    ProcessAudio(model, desktop);

    EXPECT_TRUE(AllStarted(desktop));
    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(NamesProgram(calls[0].Args.at(0), prog + "avs2wav.exe"));
    EXPECT_EQ(Args(calls[0].Args.begin() + 1, calls[0].Args.end()), (Args{talk, base + ".WAV"}));
    EXPECT_EQ(calls[0].CurrentDir, FolderOnDriveZ(prog));
    EXPECT_TRUE(NamesProgram(calls[1].Args.at(0), prog + "BeSweet.exe"));
    EXPECT_EQ(Args(calls[1].Args.begin() + 1, calls[1].Args.end()),
              (Args{"OGG=-core(", "-input", base + ".WAV", "-output", base + ".ogg", ")", "-ogg(",
                    "-q", "4", ")"}));
    EXPECT_EQ(calls[1].CurrentDir, FolderOnDriveZ(prog));
    EXPECT_EQ(calls[2].Args[3], song);  // a WAV entry goes straight to the encoder
    EXPECT_EQ(ReadAll(base + ".WAV").substr(0, 4), "RIFF");
    EXPECT_EQ(ReadAll(base + ".ogg"), "encoded");  // the output the encoder was to write
    ASSERT_EQ(desktop.Messages.size(), 1u);
    EXPECT_EQ(test::FailuresOfBatch(desktop.Messages[0].Text), "");
}

TEST_P(WindowsTools, SplitBatchRunsTheWindowsSplitterInItsFolderWithASpace) {
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    const std::string tools = tmp.MakeDir("split tools") + "/";
    Install("fake_avisplit", tools + "avisplit.exe");
    FakeDesktop desktop(tmp.MakeDir("prog") + "/");
    WindowModel model;
    model.SplitToolFolder = tools;
    const std::string show = tmp.Write("rec/show.avi", "x");
    const std::string other = tmp.Write("rec/my \"other\" show.avi", "x");
    model.SplitFiles.Lines = {show, other};
    model.SplitSizeMB.Text = "700";

    ProcessSplit(model, desktop);

    EXPECT_TRUE(AllStarted(desktop));
    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 2u);
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_TRUE(NamesProgram(calls[i].Args.at(0), tools + "avisplit.exe"));
        EXPECT_EQ(Args(calls[i].Args.begin() + 1, calls[i].Args.end()),
                  (Args{i == 0 ? show : other, "700", "-x", "-n", "-l"}));
    }
    EXPECT_EQ(calls[0].CurrentDir, FolderOnDriveZ(tools));
}

TEST_P(WindowsTools, MpegIndexingNamesTheFilesTheWindowsIndexerWrote) {
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    const std::string prog = tmp.MakeDir("Morvek Program") + "/";
    Install("fake_dgindex", prog + "DGIndex/DGIndex.exe");
    FakeDesktop desktop(prog);
    const std::string video = tmp.MakeDir("My Video") + "/";
    const std::string base = video + "film";
    const std::string inputs = video + "film.mpg," + video + "film 2.mpg";
    const test::ScopedEnv audio("MORVEK_DGINDEX_AUDIO", " T01 DELAY -66ms.mpa");

    GenerateAVS(inputs, base + ".AVS", desktop);

    EXPECT_TRUE(AllStarted(desktop));
    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(NamesProgram(calls[0].Args.at(0), prog + "/DGIndex/DGIndex.exe"));
    EXPECT_EQ(Args(calls[0].Args.begin() + 1, calls[0].Args.end()),
              (Args{"-IA=1", "-FO=0", "-YR=2", "-TN=1", "-OM=1", "-IF=[" + inputs + "]", "-DSD=0",
                    "-DRC=0", "-DSA=0", "-OF=[" + base + "]", "-exit"}));
    EXPECT_EQ(calls[0].CurrentDir, FolderOnDriveZ(prog));
    const std::string project = base + ".D2V";
    const std::string demuxed = base + " T01 DELAY -66ms.mpa";
    EXPECT_EQ(ReadAll(base + ".AVS"),
              "LoadPlugin(\"" + prog + "Plugins/DGDecode.dll\")\r\n" + "LoadPlugin(\"" + prog +
                  "Plugins/mpasource.dll\")\r\n" + "V=mpeg2source(\"" + project + "\")\r\n" +
                  "A = MPASource(\"" + demuxed + "\")\r\n" + "AudioDub(V,A)\r\n" +
                  "DelayAudio(-0.066)\r\n" + "ConvertToYUY2()\r\n");
    // The project the Windows indexer wrote lists each input as it received it.
    const std::string projectText = ReadAll(project);
    EXPECT_EQ(projectText.rfind("DGIndexProjectFile16\r\n", 0), 0u) << projectText;
    for (const std::string& input : {video + "film.mpg", video + "film 2.mpg"}) {
        EXPECT_NE(projectText.find("\r\n" + input + "\r\n"), std::string::npos) << input;
    }
    EXPECT_EQ(ReadAll(demuxed), "mpa");
}

// DGIndex reads its inputs as one list separated by commas: a name holding one goes by the short
// name Wine gives it, which the Windows indexer opens as the same file.
TEST_P(WindowsTools, AnMpegNameWithACommaReachesTheWindowsIndexerByItsShortName) {
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    const std::string prog = tmp.MakeDir("Morvek Program") + "/";
    Install("fake_dgindex", prog + "DGIndex/DGIndex.exe");
    const test::ScopedEnv openInputs("MORVEK_DGINDEX_OPEN_INPUTS", "1");
    const std::string video = tmp.MakeDir("Disc 1, 2") + "/";
    const std::string film = video + "film,part 1.mpg";
    for (const std::string& file : {video + "extra.mpg", film}) {
        test::WriteAll(file, "mpeg");
    }
    FakeDesktop desktop(prog);
    WindowModel model;

    TakeSources(model, desktop, {video + "extra.mpg", film});

    EXPECT_TRUE(desktop.Messages.empty()) << desktop.Messages.at(0).Text;
    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].Args.size(), 12u);
    const std::string list = calls[0].Args[6];
    ASSERT_TRUE(list.starts_with("-IF=[") && list.ends_with("]")) << list;
    const std::string inputs = list.substr(5, list.size() - 6);
    // Two names, each opened by the indexer (it writes no project when one does not open).
    EXPECT_EQ(std::count(inputs.begin(), inputs.end(), ','), 1) << inputs;
    EXPECT_NE(inputs.find("~"), std::string::npos) << inputs;
    EXPECT_EQ(model.Sources.Lines.Lines(), std::vector<std::string>{video + "extra.AVS"});
    EXPECT_TRUE(Exists(video + "extra.D2V"));
    EXPECT_TRUE(Exists(video + "extra.AVS"));
}

INSTANTIATE_TEST_SUITE_P(, WindowsTools, ::testing::Values(Bits::k32, Bits::k64), BitsName);

// A tool that ran but made nothing, as any 32-bit tool does under a Wine without its 32-bit part:
// the entry is named once at the end, nothing is encoded, and for a 32-bit Windows program the
// message says how to add 32-bit Wine. Runs on every machine: the stand-in writes nothing itself.
TEST(WindowsToolsThatMadeNothing, AreNamedOnceAndA32BitOneBringsTheWineHint) {
    for (const Bits bits : {Bits::k32, Bits::k64}) {
        SCOPED_TRACE(static_cast<int>(bits));
        TempDir tmp;
        ToolLog log(tmp / "calls.log");
        const std::string prog = tmp.MakeDir("prog") + "/";
        InstallWindowsTool("writes_nothing", prog + "avs2wav.exe", bits);
        InstallWindowsTool("fake_besweet", prog + "BeSweet.exe");
        FakeDesktop desktop(prog);
        WindowModel model;
        model.VirtualDubFolder.Text = tmp.MakeDir("vdub") + "/";
        model.CompressWithBeSweet.Checked = true;
        model.AudioProfiles.Lines = {"P=%in"};
        const std::string talk = tmp.Write("media/talk.avi", "x");
        model.AudioFiles.Lines = {talk};

        ProcessAudio(model, desktop);

        ASSERT_EQ(desktop.Runs.size(), 1u);  // the extractor only
        EXPECT_TRUE(desktop.Runs[0].Started);
        ASSERT_EQ(desktop.Messages.size(), 1u);
        const std::string text = test::FailuresOfBatch(desktop.Messages[0].Text);
        EXPECT_EQ(text.rfind("These programs ran but did not make their file:\n" + prog +
                                 "avs2wav.exe (made no WAV file)\n    for " + talk,
                             0),
                  0u)
            << text;
        const bool hint = text.find("apt-get install wine32:i386") != std::string::npos;
        EXPECT_EQ(hint, bits == Bits::k32) << text;
    }
}

// What a user of a machine that cannot run 32-bit programs sees with the real, 32-bit tools: Wine
// is started, runs nothing, and the message says why that may be.
TEST(WindowsToolsThatMadeNothing, A32BitExtractorThatThisMachineCannotRunIsNamedWithTheWineHint) {
    if (test::MachineRuns32BitPrograms()) {
        GTEST_SKIP() << "this machine runs 32-bit programs: the 32-bit extractor makes its WAV "
                        "here (the 32bit rows above prove it)";
    }
    TempDir tmp;
    const std::string prog = tmp.MakeDir("prog") + "/";
    InstallWindowsTool("fake_avs2wav", prog + "avs2wav.exe", Bits::k32);
    InstallWindowsTool("fake_besweet", prog + "BeSweet.exe", Bits::k32);
    FakeDesktop desktop(prog);
    WindowModel model;
    model.VirtualDubFolder.Text = tmp.MakeDir("vdub") + "/";
    model.CompressWithBeSweet.Checked = true;
    model.AudioProfiles.Lines = {"P=%in"};
    const std::string talk = tmp.Write("media/talk.avi", "x");
    model.AudioFiles.Lines = {talk};

    ProcessAudio(model, desktop);

    ASSERT_EQ(desktop.Runs.size(), 1u);
    ASSERT_EQ(desktop.Messages.size(), 1u);
    const std::string text = test::FailuresOfBatch(desktop.Messages[0].Text);
    EXPECT_EQ(text.rfind("These programs ran but did not make their file:\n" + prog +
                             "avs2wav.exe (made no WAV file)\n    for " + talk +
                             "\n\nA 32-bit "
                             "Windows program was run through Wine, which may be unable to run "
                             "32-bit programs.",
                         0),
              0u)
        << text;
    EXPECT_FALSE(Exists(tmp / "media/talk.WAV"));
}

}  // namespace
}  // namespace morvek
