// Names the code page of Wine's locale cannot hold (日本, Ω, Ł under the Western European one of
// the C locale): the Windows tools under Wine get them by their short names and open the very
// files, whose bytes they record; names the code page holds reach them as they are. A file a tool
// is to make has no short name yet: its folder goes by one, and a name of its own that the code
// page cannot hold is refused in one message. One Wine start costs seconds under emulation, so
// each test runs one batch with every case in it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "batch/audio.h"
#include "batch/split.h"
#include "fake_desktop.h"
#include "model/window_model.h"
#include "runner/short_name.h"
#include "script/source_selection.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "tool_calls.h"
#include "windows_tools.h"

namespace morvek {
namespace {

using test::Bits;
using test::FakeDesktop;
using test::ReadAll;
using test::TempDir;
using test::ToolLog;
using Args = std::vector<std::string>;
using Opened = std::map<size_t, std::string>;

// Wine's short name of an existing file or folder: ASCII only, with its "~".
std::string ShortName(const std::string& windowsProgram, const std::string& path) {
    const std::optional<std::string> name = ShortPathName(windowsProgram, path);
    EXPECT_TRUE(name && name->find('~') != std::string::npos) << path;
    return name.value_or(path);
}

class UnreadableNames : public test::WindowsToolsTest {
  protected:
    // The locale decides the code page for Wine and for Morvek alike.
    test::ScopedEnv locale{"LC_ALL", "C.UTF-8"};
    TempDir tmp;
    ToolLog log{tmp / "calls.log"};
    std::string prog = tmp.MakeDir("prog") + "/";
    std::string media = tmp.MakeDir("日本 Ω") + "/";
};

TEST_P(UnreadableNames, TheSplitterOpensEachFileByTheNameItReads) {
    Install("fake_avisplit", prog + "avisplit.exe");
    FakeDesktop desktop(prog);
    WindowModel model;
    model.SplitToolFolder = prog;
    const std::string film = tmp.Write("日本 Ω/日本 Ω film.avi", "film bytes");
    const std::string cafe = tmp.Write("café.avi", "café bytes");
    model.SplitFiles.Lines = {film, cafe};
    model.SplitSizeMB.Text = "700";

    ProcessSplit(model, desktop);

    // Each entry made its pieces, also the one given to the splitter by its short name.
    ASSERT_EQ(desktop.Messages.size(), 1u);
    EXPECT_NE(desktop.Messages[0].Text.find(": 2 done, 0 failed, 0 not run."), std::string::npos)
        << desktop.Messages[0].Text;
    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Args.at(1), ShortName(prog + "avisplit.exe", film));
    EXPECT_EQ(calls[0].Opened, (Opened{{1, "film bytes"}}));
    // é is in the code page: the name goes as it is.
    EXPECT_EQ(calls[1].Args.at(1), cafe);
    EXPECT_EQ(calls[1].Opened, (Opened{{1, "café bytes"}}));
}

TEST_P(UnreadableNames, TheAudioToolsOpenAndWriteTheFilesAndANewNameTheyCannotReadIsRefused) {
    Install("fake_avs2wav", prog + "avs2wav.exe");
    Install("fake_besweet", prog + "BeSweet.exe");
    FakeDesktop desktop(prog);
    WindowModel model;
    model.VirtualDubFolder.Text = tmp.MakeDir("vdub") + "/";
    model.CompressWithBeSweet.Checked = true;
    model.AudioProfiles.Lines = {"MP3=-core( -input \"%in\" -output \"%out.mp3\" )"};
    const std::string talk = tmp.Write("日本 Ω/talk.avs", "talk script");
    const std::string other = tmp.Write("日本 Ω/Ł.avs", "other script");
    model.AudioFiles.Lines = {talk, other};

    ProcessAudio(model, desktop);

    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 2u);
    const std::string folder = ShortName(prog + "avs2wav.exe", media);
    EXPECT_EQ(Args(calls[0].Args.begin() + 1, calls[0].Args.end()),
              (Args{ShortName(prog + "avs2wav.exe", talk), folder + "talk.WAV"}));
    EXPECT_EQ(calls[0].Opened.at(1), "talk script");
    // The extractor made the WAV under its own name, and the encoder read it.
    const std::string wav = ReadAll(media + "talk.WAV");
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
    EXPECT_EQ(calls[1].Args.at(3), ShortName(prog + "BeSweet.exe", media + "talk.WAV"));
    // The encoder's record keeps the start of what it read.
    const std::string& read = calls[1].Opened.at(3);
    EXPECT_GE(read.size(), 12u);
    EXPECT_EQ(read, wav.substr(0, read.size()));
    EXPECT_EQ(calls[1].Args.at(5), folder + "talk.mp3");

    ASSERT_EQ(desktop.Messages.size(), 1u);
    const std::string& text = desktop.Messages[0].Text;
    EXPECT_NE(text.find(media + "Ł.WAV cannot be given to avs2wav.exe"), std::string::npos) << text;
    EXPECT_NE(text.find("for " + other), std::string::npos) << text;
}

TEST_P(UnreadableNames, TheIndexerOpensTheMpegAndTheLoaderScriptNamesItsProjectAsAviSynthReadsIt) {
    Install("fake_dgindex", prog + "DGIndex/DGIndex.exe");
    const test::ScopedEnv openInputs("MORVEK_DGINDEX_OPEN_INPUTS", "1");
    FakeDesktop desktop(prog);
    desktop.AvisynthProgram = prog + "DGIndex/DGIndex.exe";  // a Windows program, as the child is
    WindowModel model;
    const std::string film = tmp.Write("日本 Ω/film.mpg", "mpeg");

    TakeSources(model, desktop, {film});

    EXPECT_TRUE(desktop.Messages.empty()) << desktop.Messages.at(0).Text;
    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 1u);
    const std::string indexer = prog + "DGIndex/DGIndex.exe";
    const std::string folder = ShortName(indexer, media);
    const std::string input = ShortName(indexer, film);
    EXPECT_EQ(calls[0].Args.at(6), "-IF=[" + input + "]");
    EXPECT_EQ(calls[0].Args.at(10), "-OF=[" + folder + "film]");
    // It opened its input (it writes no project otherwise) and wrote the project in the folder.
    const std::string project = ReadAll(media + "film.D2V");
    EXPECT_NE(project.find(input), std::string::npos) << project;
    const std::string script = ReadAll(media + "film.AVS");
    EXPECT_NE(script.find("mpeg2source(\"" + ShortName(indexer, media + "film.D2V") + "\")"),
              std::string::npos)
        << script;
    EXPECT_EQ(script.find("日本"), std::string::npos) << script;
}

// The real tools are 32-bit programs, and each start costs seconds: the 32-bit stand-ins only.
INSTANTIATE_TEST_SUITE_P(, UnreadableNames, ::testing::Values(Bits::k32), test::BitsName);

}  // namespace
}  // namespace morvek
