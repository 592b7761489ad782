// File and folder names that a careless command line or script would misread, taken through every
// action that hands a name to an outside program or writes it into a script. Each name either
// arrives exactly (one argument for a program, one string literal for AviSynth) or is refused
// with UnsafeNameError before anything runs or is written for it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "awkward_texts.h"
#include "base/errors.h"
#include "base/path.h"
#include "base/text_list.h"
#include "batch/audio.h"
#include "batch/split.h"
#include "fake_desktop.h"
#include "model/window_model.h"
#include "runner/short_name.h"
#include "script/composer.h"
#include "script/source_selection.h"
#include "temp_dir.h"
#include "tool_calls.h"

namespace morvek {
namespace {

using test::Exists;
using test::FakeDesktop;
using test::Native;
using test::ReadAll;
using test::TempDir;
using test::ToolLog;
using Args = std::vector<std::string>;

struct Name {
    const char* label;
    std::string text;
    bool refusedInFileList;      // a line break would split a list entry in two
    bool refusedInProgramPath;   // a program path loses every quote in it
    bool refusedInScriptString;  // no AviSynth literal holds it unchanged
    // The tools read names in the code page of Wine's locale, which does not hold it, and the
    // stand-ins are no Windows programs, for which there would be a short name: one message.
    bool refusedByTools;
};

bool Holds(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The awkward texts that can name a file on this system (Windows names hold no quotes, backslashes
// or line breaks), and on POSIX a name of bytes in no encoding, which has no Windows form at all.
const std::vector<Name>& Names() {
    static const std::vector<Name> names = [] {
        std::vector<Name> all;
        const auto add = [&all](const char* label, const std::string& text) {
            all.push_back({label, text, Holds(text, "\n"), Holds(text, "\""),
                           Holds(text, "\n") || Holds(text, "\"\"\""), !WindowsProgramsRead(text)});
        };
        for (const test::AwkwardText& awkward : test::AwkwardTexts()) {
            if (test::IsFileName(awkward.text)) {
                add(awkward.label, awkward.text);
            }
        }
        if (kNativePathStyle == PathStyle::Posix) {
            add("not UTF-8", "\xff\xfe\x80name\xc3");
        }
        return all;
    }();
    return names;
}

std::string WithoutSlash(const std::string& folder) {
    return folder.substr(0, folder.size() - 1);
}

// The text an AviSynth literal stands for, read as AviSynth reads it; nothing when the text is not
// exactly one literal.
std::optional<std::string> ReadLiteral(std::string_view literal) {
    if (literal.size() >= 6 && literal.starts_with("\"\"\"")) {
        const size_t close = literal.find("\"\"\"", 3);
        if (close != literal.size() - 3) {
            return std::nullopt;
        }
        return std::string(literal.substr(3, close - 3));
    }
    if (literal.size() >= 2 && literal[0] == '"' && literal.find('"', 1) == literal.size() - 1) {
        return std::string(literal.substr(1, literal.size() - 2));
    }
    return std::nullopt;
}

// The path inside `call(...)` on a script line, read as AviSynth reads the literal.
std::optional<std::string> CalledWith(const std::string& line, const std::string& call) {
    if (!line.starts_with(call + "(") || !line.ends_with(")")) {
        return std::nullopt;
    }
    return ReadLiteral(
        std::string_view(line).substr(call.size() + 1, line.size() - call.size() - 2));
}

// Each row gets fresh folders, a program folder with the stand-ins, and a log of their calls.
struct Scene {
    explicit Scene(const std::string& programFolderName = "prog")
        : prog(tmp.MakeDir(programFolderName) + kPathSeparator) {
        test::InstallTool("fake_dgindex", prog + Native("DGIndex/DGIndex.exe"));
        test::InstallTool("fake_avs2wav", prog + "avs2wav.exe");
        test::InstallTool("fake_besweet", prog + "BeSweet.exe");
        test::InstallTool("fake_avisplit", prog + "avisplit.exe");
    }
    std::string Media(const std::string& name) { return tmp.Write("media/" + name, "x"); }

    TempDir tmp;
    std::string prog;
    ToolLog log{tmp / "calls.log"};
    FakeDesktop desktop{prog};
    WindowModel model;
};

// Nothing started, and one message that names `file`.
void ExpectRefusedFor(const Scene& scene, const std::string& file) {
    EXPECT_TRUE(scene.log.Calls().empty());
    ASSERT_EQ(scene.desktop.Messages.size(), 1u);
    EXPECT_TRUE(Holds(scene.desktop.Messages[0].Text, (file + " cannot be given to ").c_str()))
        << scene.desktop.Messages[0].Text;
}

TEST(HostileNames, SourcesAndTheProgramFolderReachTheScriptAsExactStrings) {
    for (const Name& name : Names()) {
        SCOPED_TRACE(name.label);
        {
            Scene scene;
            const std::string source = scene.Media(name.text + ".avi");
            scene.model.Sources.Lines.Add(source);  // as the list holds it, whatever it holds
            scene.model.ScriptPath.Text = scene.tmp / "out.avs";
            if (name.refusedInScriptString) {
                EXPECT_THROW(SaveAVS(scene.model, scene.desktop), UnsafeNameError);
                EXPECT_FALSE(Exists(scene.tmp / "out.avs"));
            } else {
                SaveAVS(scene.model, scene.desktop);
                const Args script = SplitLines(ReadAll(scene.tmp / "out.avs"));
                EXPECT_EQ(CalledWith(script.at(0), "AVISource"), source);
            }
        }
        {
            Scene scene(name.text);
            scene.model.Sources.Lines.Add(scene.Media("film.avi"));
            scene.model.ScriptPath.Text = scene.tmp / "out.avs";
            scene.model.AutoCrop.Checked = true;
            if (name.refusedInScriptString) {
                EXPECT_THROW(SaveAVS(scene.model, scene.desktop), UnsafeNameError);
                EXPECT_FALSE(Exists(scene.tmp / "out.avs"));
            } else {
                SaveAVS(scene.model, scene.desktop);
                const Args script = SplitLines(ReadAll(scene.tmp / "out.avs"));
                EXPECT_EQ(CalledWith(script.at(1), "LoadPlugin"),
                          scene.prog + Native("Plugins/AutoCrop.dll"));
            }
        }
    }
}

TEST(HostileNames, MpegStreamsReachTheIndexerAsOneArgumentAndTheLoaderScriptExactly) {
    for (const Name& name : Names()) {
        for (const bool inProgramFolder : {false, true}) {
            SCOPED_TRACE(std::string(name.label) + (inProgramFolder ? " (program folder)" : ""));
            Scene scene(inProgramFolder ? name.text : "prog");
            const std::string stream = scene.Media((inProgramFolder ? "film" : name.text) + ".mpg");
            const std::string base = stream.substr(0, stream.size() - 4);
            const bool refused = inProgramFolder
                                     ? name.refusedInProgramPath || name.refusedInScriptString
                                     : name.refusedInFileList || name.refusedInScriptString;
            if (refused) {
                EXPECT_THROW(TakeSources(scene.model, scene.desktop, {stream}), UnsafeNameError);
                EXPECT_TRUE(scene.log.Calls().empty());
                EXPECT_FALSE(Exists(base + ".AVS"));
                continue;
            }
            TakeSources(scene.model, scene.desktop, {stream});
            if (!inProgramFolder && name.refusedByTools) {
                ExpectRefusedFor(scene, stream);
                EXPECT_FALSE(Exists(base + ".AVS"));
                continue;
            }
            const auto calls = scene.log.Calls();
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].Args.at(0), scene.prog + Native("/DGIndex/DGIndex.exe"));
            EXPECT_EQ(calls[0].Args.at(6), "-IF=[" + stream + "]");
            EXPECT_EQ(calls[0].Args.at(10), "-OF=[" + base + "]");
            EXPECT_EQ(calls[0].CurrentDir, WithoutSlash(scene.prog));
            const Args script = SplitLines(ReadAll(base + ".AVS"));
            EXPECT_EQ(CalledWith(script.at(0), "LoadPlugin"),
                      scene.prog + Native("Plugins/DGDecode.dll"));
            EXPECT_EQ(CalledWith(script.at(2), "mpeg2source"), base + ".D2V");
            EXPECT_EQ(scene.model.Sources.Lines.Lines(), Args{base + ".AVS"});
        }
    }
}

TEST(HostileNames, AudioEntriesReachTheExtractorAndTheEncoderAsOneArgumentEach) {
    for (const Name& name : Names()) {
        for (const bool inProgramFolder : {false, true}) {
            SCOPED_TRACE(std::string(name.label) + (inProgramFolder ? " (program folder)" : ""));
            Scene scene(inProgramFolder ? name.text : "prog");
            scene.model.VirtualDubFolder.Text = scene.tmp.MakeDir("vdub") + kPathSeparator;
            scene.model.CompressWithBeSweet.Checked = true;
            scene.model.DeleteWaveFiles.Checked = true;
            scene.model.AudioProfiles.Lines = {"MP3=-core( -input %in -output %out.mp3 )"};
            const std::string entry = scene.Media((inProgramFolder ? "talk" : name.text) + ".avi");
            const std::string base = entry.substr(0, entry.size() - 4);
            if (!inProgramFolder && name.refusedInFileList) {
                EXPECT_THROW(AddAudioFiles(scene.model, {entry}), UnsafeNameError);
                EXPECT_TRUE(scene.model.AudioFiles.Lines.Empty());
                continue;
            }
            AddAudioFiles(scene.model, {entry});
            if (inProgramFolder && name.refusedInProgramPath) {
                EXPECT_THROW(ProcessAudio(scene.model, scene.desktop), UnsafeNameError);
                EXPECT_TRUE(scene.log.Calls().empty());
                EXPECT_TRUE(scene.model.ProcessAudioButton.Enabled);
                continue;
            }
            ProcessAudio(scene.model, scene.desktop);
            if (!inProgramFolder && name.refusedByTools) {
                ExpectRefusedFor(scene, entry);
                continue;
            }
            const auto calls = scene.log.Calls();
            ASSERT_EQ(calls.size(), 2u);
            EXPECT_EQ(calls[0].Args, (Args{scene.prog + "avs2wav.exe", entry, base + ".WAV"}));
            EXPECT_EQ(calls[1].Args, (Args{scene.prog + "BeSweet.exe", "MP3=-core(", "-input",
                                           base + ".WAV", "-output", base + ".mp3", ")"}));
            EXPECT_EQ(calls[1].CurrentDir, WithoutSlash(scene.prog));
            EXPECT_FALSE(Exists(base + ".WAV"));  // the intermediate WAV went again
        }
    }
}

TEST(HostileNames, SplitEntriesReachTheSplitterAsOneArgumentInTheToolFolder) {
    for (const Name& name : Names()) {
        for (const bool inToolFolder : {false, true}) {
            SCOPED_TRACE(std::string(name.label) + (inToolFolder ? " (tool folder)" : ""));
            Scene scene(inToolFolder ? name.text : "prog");
            scene.model.SplitToolFolder = scene.prog;
            const std::string entry = scene.Media((inToolFolder ? "show" : name.text) + ".avi");
            if (!inToolFolder && name.refusedInFileList) {
                EXPECT_THROW(AddSplitFiles(scene.model, {entry}), UnsafeNameError);
                EXPECT_TRUE(scene.model.SplitFiles.Lines.Empty());
                continue;
            }
            AddSplitFiles(scene.model, {entry});
            if (inToolFolder && name.refusedInProgramPath) {
                EXPECT_THROW(ProcessSplit(scene.model, scene.desktop), UnsafeNameError);
                EXPECT_TRUE(scene.log.Calls().empty());
                continue;
            }
            ProcessSplit(scene.model, scene.desktop);
            if (!inToolFolder && name.refusedByTools) {
                ExpectRefusedFor(scene, entry);
                continue;
            }
            const auto calls = scene.log.Calls();
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].Args,
                      (Args{scene.prog + "avisplit.exe", entry, "700", "-x", "-n", "-l"}));
            EXPECT_EQ(calls[0].CurrentDir, WithoutSlash(scene.prog));
        }
    }
}

}  // namespace
}  // namespace morvek
