// The audio batch, the split batch and MPEG indexing with the real outside programs' kind: Windows
// programs run under Wine, which read the names Morvek gives them and write the files Morvek then
// uses.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch/audio.h"
#include "batch/split.h"
#include "fake_desktop.h"
#include "model/window_model.h"
#include "script/mpeg_index.h"
#include "temp_dir.h"
#include "tool_calls.h"
#include "windows_tools.h"

namespace morvek {
namespace {

using test::Exists;
using test::FakeDesktop;
using test::InstallWindowsTool;
using test::OnDriveZ;
using test::ReadAll;
using test::TempDir;
using test::ToolLog;
using Args = std::vector<std::string>;

std::string WithoutSlash(const std::string& folder) {
    return folder.substr(0, folder.size() - 1);
}

bool AllStarted(const FakeDesktop& desktop) {
    for (const auto& run : desktop.Runs) {
        if (!run.Started) {
            return false;
        }
    }
    return !desktop.Runs.empty();
}

TEST(WindowsTools, AudioBatchExtractsWithTheWindowsExtractorAndEncodesTheWavItWrote) {
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    const std::string prog = tmp.MakeDir("Morvek Program") + "/";
    InstallWindowsTool("fake_avs2wav", prog + "avs2wav.exe");
    InstallWindowsTool("fake_besweet", prog + "BeSweet.exe");
    FakeDesktop desktop(prog);
    WindowModel model;
    model.VDubPath.Text = tmp.MakeDir("vdub") + "/";
    model.CheckBox4.Checked = true;  // encode; the WAV files stay, to be looked at
    model.BS_Profiles.Lines = {"OGG=-core( -input \"%in\" -output \"%out.ogg\" ) -ogg( -q 4 )"};
    const std::string talk = tmp.Write("my media/our talk.avi", "x");
    const std::string song = tmp.Write("my media/song.wav", "RIFF");
    model.Memo5.Lines = {talk, song};
    const std::string base = tmp / "my media/our talk";

    ProcessAudio(model, desktop);

    EXPECT_TRUE(AllStarted(desktop));
    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Args, (Args{OnDriveZ(prog + "avs2wav.exe"), talk, base + ".WAV"}));
    EXPECT_EQ(calls[0].CurrentDir, OnDriveZ(WithoutSlash(prog)));
    EXPECT_EQ(calls[1].Args,
              (Args{OnDriveZ(prog + "BeSweet.exe"), "OGG=-core(", "-input", base + ".WAV",
                    "-output", base + ".ogg", ")", "-ogg(", "-q", "4", ")"}));
    EXPECT_EQ(calls[1].CurrentDir, OnDriveZ(WithoutSlash(prog)));
    EXPECT_EQ(calls[2].Args[3], song);  // a WAV entry goes straight to the encoder
    EXPECT_EQ(ReadAll(base + ".WAV"), std::string("RIFF\0\0\0\0WAVE", 12));
}

TEST(WindowsTools, SplitBatchRunsTheWindowsSplitterInItsFolderWithASpace) {
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    const std::string tools = tmp.MakeDir("split tools") + "/";
    InstallWindowsTool("fake_avisplit", tools + "avisplit.exe");
    FakeDesktop desktop(tmp.MakeDir("prog") + "/");
    WindowModel model;
    model.SplitToolFolder = tools;
    const std::string show = tmp.Write("rec/show.avi", "x");
    const std::string other = tmp.Write("rec/my \"other\" show.avi", "x");
    model.Memo4.Lines = {show, other};
    model.Edit11.Text = "700";

    Button10Click(model, desktop);

    EXPECT_TRUE(AllStarted(desktop));
    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 2u);
    const std::string splitter = OnDriveZ(tools + "avisplit.exe");
    EXPECT_EQ(calls[0].Args, (Args{splitter, show, "700", "-x", "-n", "-l"}));
    EXPECT_EQ(calls[1].Args, (Args{splitter, other, "700", "-x", "-n", "-l"}));
    EXPECT_EQ(calls[0].CurrentDir, OnDriveZ(WithoutSlash(tools)));
}

// Sets an environment variable for as long as it lives.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { ::unsetenv(name_); }

  private:
    const char* name_;
};

TEST(WindowsTools, MpegIndexingNamesTheFilesTheWindowsIndexerWrote) {
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    const std::string prog = tmp.MakeDir("Morvek Program") + "/";
    InstallWindowsTool("fake_dgindex", prog + "DGIndex/DGIndex.exe");
    FakeDesktop desktop(prog);
    const std::string video = tmp.MakeDir("My Video") + "/";
    const std::string base = video + "film";
    const std::string inputs = video + "film.mpg," + video + "film 2.mpg";
    const ScopedEnv audio("MORVEK_DGINDEX_AUDIO", " T01 DELAY -66ms.mpa");

    GenerateAVS(inputs, base + ".AVS", desktop);

    EXPECT_TRUE(AllStarted(desktop));
    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Args, (Args{OnDriveZ(prog + "/DGIndex/DGIndex.exe"), "-IA=1", "-FO=0",
                                   "-YR=2", "-TN=1", "-OM=1", "-IF=[" + inputs + "]", "-DSD=0",
                                   "-DRC=0", "-DSA=0", "-OF=[" + base + "]", "-exit"}));
    EXPECT_EQ(calls[0].CurrentDir, OnDriveZ(WithoutSlash(prog)));
    const std::string project = base + ".D2V";
    const std::string demuxed = base + " T01 DELAY -66ms.mpa";
    EXPECT_EQ(ReadAll(base + ".AVS"),
              "LoadPlugin(\"" + prog + "Plugins/DGDecode.dll\")\r\n" + "LoadPlugin(\"" + prog +
                  "Plugins/mpasource.dll\")\r\n" + "V=mpeg2source(\"" + project + "\")\r\n" +
                  "A = MPASource(\"" + demuxed + "\")\r\n" + "AudioDub(V,A)\r\n" +
                  "DelayAudio(-0.066)\r\n" + "ConvertToYUY2()\r\n");
    EXPECT_EQ(ReadAll(project), "DGIndexProjectFile16\r\n");
    EXPECT_EQ(ReadAll(demuxed), "mpa");
}

}  // namespace
}  // namespace morvek
