// Names that a careless command line would misread, handed to Windows programs under Wine: each
// arrives as exactly one argument, unchanged, as the program's C runtime reads its command line,
// and where Windows can hold the name as a file name, the files the program writes are the ones
// the loader script names; where it cannot, the program writes nothing, and the file it did not
// make is reported instead of being handed on. The names are the awkward texts that can name a
// file here; those with a line break are refused before any program runs (tests/hardening), so
// they are left out.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "awkward_texts.h"
#include "base/path.h"
#include "base/text_list.h"
#include "batch/audio.h"
#include "batch/split.h"
#include "batch_end.h"
#include "fake_desktop.h"
#include "model/window_model.h"
#include "script/source_selection.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "tool_calls.h"
#include "windows_tools.h"

namespace morvek {
namespace {

using test::AwkwardText;
using test::AwkwardTexts;
using test::Bits;
using test::BitsName;
using test::FakeDesktop;
using test::FolderOnDriveZ;
using test::InstallWindowsTool;
using test::IsFileName;
using test::NamesProgram;
using test::ReadAll;
using test::TempDir;
using test::ToolLog;
using Args = std::vector<std::string>;

// The text an AviSynth literal on a script line `call(literal)` stands for, or nothing.
std::optional<std::string> CalledWith(const std::string& line, const std::string& call) {
    if (!line.starts_with(call + "(") || !line.ends_with(")")) {
        return std::nullopt;
    }
    const std::string_view literal =
        std::string_view(line).substr(call.size() + 1, line.size() - call.size() - 2);
    const std::string_view quotes = literal.starts_with("\"\"\"") ? "\"\"\"" : "\"";
    if (literal.size() < 2 * quotes.size() || !literal.starts_with(quotes) ||
        literal.find(quotes, quotes.size()) != literal.size() - quotes.size()) {
        return std::nullopt;
    }
    return std::string(literal.substr(quotes.size(), literal.size() - 2 * quotes.size()));
}

// Each row gets fresh folders, a program folder with the Windows stand-ins, and a log of calls.
struct Scene {
    Scene(const std::string& programFolderName, Bits bits)
        : prog(tmp.MakeDir(programFolderName) + "/") {
        InstallWindowsTool("fake_dgindex", prog + "DGIndex/DGIndex.exe", bits);
        InstallWindowsTool("fake_avs2wav", prog + "avs2wav.exe", bits);
        InstallWindowsTool("fake_besweet", prog + "BeSweet.exe", bits);
        InstallWindowsTool("fake_avisplit", prog + "avisplit.exe", bits);
    }
    std::string Media(const std::string& name) { return tmp.Write("media/" + name, "x"); }
    bool AllStarted() const {
        for (const auto& run : desktop.Runs) {
            if (!run.Started) {
                return false;
            }
        }
        return !desktop.Runs.empty();
    }

    TempDir tmp;
    std::string prog;
    ToolLog log{tmp / "calls.log"};
    FakeDesktop desktop{prog};
    WindowModel model;
};

// Whether Windows can hold the name as a file or folder name.
bool IsWindowsName(const AwkwardText& name) {
    return IsFileName(name.text, PathStyle::Windows);
}

// The rows to run: each name in a file name, and in the program folder where Windows can hold it
// (a Windows program cannot be started from a folder whose name it cannot spell).
template <typename Row>
void ForEachPlace(const Row& row) {
    for (const AwkwardText& name : AwkwardTexts()) {
        if (!IsFileName(name.text) || name.text.find('\n') != std::string::npos) {
            continue;
        }
        for (const bool inProgramFolder : {false, true}) {
            if (inProgramFolder && !IsWindowsName(name)) {
                continue;
            }
            SCOPED_TRACE(std::string(name.label) + (inProgramFolder ? " (program folder)" : ""));
            row(name, inProgramFolder);
        }
    }
}

class HostileNamesUnderWine : public test::WindowsToolsTest {};

TEST_P(HostileNamesUnderWine, MpegStreamsReachTheWindowsIndexerAndTheScriptNamesWhatItWrote) {
    const test::ScopedEnv audio("MORVEK_DGINDEX_AUDIO", " T01 DELAY 40ms.mpa");
    ForEachPlace([this](const AwkwardText& name, bool inProgramFolder) {
        if (name.text.find("\"\"\"") != std::string::npos) {
            return;  // no AviSynth literal holds it: refused before the indexer runs
        }
        Scene scene(inProgramFolder ? name.text : "prog", GetParam());
        const std::string stream = scene.Media((inProgramFolder ? "film" : name.text) + ".mpg");
        const std::string base = stream.substr(0, stream.size() - 4);

        TakeSources(scene.model, scene.desktop, {stream});

        EXPECT_TRUE(scene.AllStarted());
        const auto calls = scene.log.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(NamesProgram(calls[0].Args.at(0), scene.prog + "/DGIndex/DGIndex.exe"));
        EXPECT_EQ(calls[0].Args.at(6), "-IF=[" + stream + "]");
        EXPECT_EQ(calls[0].Args.at(10), "-OF=[" + base + "]");
        EXPECT_EQ(calls[0].CurrentDir, FolderOnDriveZ(scene.prog));
        if (!IsWindowsName(name)) {
            // The indexer cannot write a project under a name Windows cannot hold: no script for
            // it, the list as it was, and the indexer named.
            EXPECT_FALSE(test::Exists(base + ".AVS"));
            EXPECT_EQ(scene.model.Sources.Lines.Lines(), Args{});
            ASSERT_EQ(scene.desktop.Messages.size(), 1u);
            EXPECT_NE(scene.desktop.Messages[0].Text.find("DGIndex.exe (made no project file)\n"
                                                          "    for " +
                                                          stream + "\n"),
                      std::string::npos)
                << scene.desktop.Messages[0].Text;
            return;
        }
        EXPECT_TRUE(scene.desktop.Messages.empty());
        const Args script = SplitLines(ReadAll(base + ".AVS"));
        ASSERT_GE(script.size(), 4u);
        EXPECT_EQ(CalledWith(script[0], "LoadPlugin"), scene.prog + "Plugins/DGDecode.dll");
        EXPECT_EQ(CalledWith(script[2], "V=mpeg2source"), base + ".D2V");
        EXPECT_EQ(CalledWith(script[3], "A = MPASource"), base + " T01 DELAY 40ms.mpa");
        // Written by a Windows program: its text is in the Windows code page.
        EXPECT_EQ(ReadAll(base + ".D2V").rfind("DGIndexProjectFile16\r\n1\r\n", 0), 0u);
        EXPECT_EQ(ReadAll(base + " T01 DELAY 40ms.mpa"), "mpa");
    });
}

TEST_P(HostileNamesUnderWine, AudioEntriesReachTheWindowsExtractorAndEncoderAsOneArgumentEach) {
    ForEachPlace([this](const AwkwardText& name, bool inProgramFolder) {
        Scene scene(inProgramFolder ? name.text : "prog", GetParam());
        scene.model.VirtualDubFolder.Text = scene.tmp.MakeDir("vdub") + "/";
        scene.model.CompressWithBeSweet.Checked = true;
        // The last argument is the bare name, so a name ending in a backslash ends an argument.
        scene.model.AudioProfiles.Lines = {
            "MP3=-core( -input %in -output %out.mp3 ) -logfile %out"};
        const std::string entry = scene.Media((inProgramFolder ? "talk" : name.text) + ".avi");
        const std::string base = entry.substr(0, entry.size() - 4);
        AddAudioFiles(scene.model, {entry});

        ProcessAudio(scene.model, scene.desktop);

        EXPECT_TRUE(scene.AllStarted());
        const auto calls = scene.log.Calls();
        ASSERT_GE(calls.size(), 1u);
        EXPECT_TRUE(NamesProgram(calls[0].Args.at(0), scene.prog + "avs2wav.exe"));
        EXPECT_EQ(Args(calls[0].Args.begin() + 1, calls[0].Args.end()),
                  (Args{entry, base + ".WAV"}));
        if (!IsWindowsName(name)) {
            // No WAV under a name Windows cannot hold: the extractor is named, the encoder not
            // started.
            EXPECT_EQ(calls.size(), 1u);
            ASSERT_EQ(scene.desktop.Messages.size(), 1u);
            EXPECT_NE(scene.desktop.Messages[0].Text.find("avs2wav.exe (made no WAV file)\n"
                                                          "    for " +
                                                          entry),
                      std::string::npos)
                << scene.desktop.Messages[0].Text;
            return;
        }
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_TRUE(NamesProgram(calls[1].Args.at(0), scene.prog + "BeSweet.exe"));
        EXPECT_EQ(Args(calls[1].Args.begin() + 1, calls[1].Args.end()),
                  (Args{"MP3=-core(", "-input", base + ".WAV", "-output", base + ".mp3", ")",
                        "-logfile", base}));
        EXPECT_EQ(calls[1].CurrentDir, FolderOnDriveZ(scene.prog));
        EXPECT_EQ(ReadAll(base + ".WAV").substr(0, 4), "RIFF");
        ASSERT_EQ(scene.desktop.Messages.size(), 1u);
        EXPECT_EQ(test::FailuresOfBatch(scene.desktop.Messages[0].Text), "");
    });
}

TEST_P(HostileNamesUnderWine, SplitEntriesReachTheWindowsSplitterAsOneArgumentInItsFolder) {
    ForEachPlace([this](const AwkwardText& name, bool inToolFolder) {
        Scene scene(inToolFolder ? name.text : "prog", GetParam());
        scene.model.SplitToolFolder = scene.prog;
        scene.model.SplitSizeMB.Text = "700";
        const std::string entry = scene.Media((inToolFolder ? "show" : name.text) + ".avi");
        AddSplitFiles(scene.model, {entry});

        ProcessSplit(scene.model, scene.desktop);

        EXPECT_TRUE(scene.AllStarted());
        const auto calls = scene.log.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(NamesProgram(calls[0].Args.at(0), scene.prog + "avisplit.exe"));
        EXPECT_EQ(Args(calls[0].Args.begin() + 1, calls[0].Args.end()),
                  (Args{entry, "700", "-x", "-n", "-l"}));
        EXPECT_EQ(calls[0].CurrentDir, FolderOnDriveZ(scene.prog));
    });
}

INSTANTIATE_TEST_SUITE_P(, HostileNamesUnderWine, ::testing::Values(Bits::k32, Bits::k64),
                         BitsName);

}  // namespace
}  // namespace morvek
