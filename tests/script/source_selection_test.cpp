#include "script/source_selection.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/path.h"

#include <string>
#include <vector>

#include "fake_desktop.h"
#include "runner/command_line.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "tool_calls.h"

namespace morvek {
namespace {

using test::Exists;
using test::FakeDesktop;
using test::Native;
using test::ReadAll;
using test::TempDir;
using test::ToolLog;
using Lines = std::vector<std::string>;

// Names the audio files the stand-in indexer writes, for as long as it lives.
class IndexerAudio : public test::ScopedEnv {
  public:
    // A suffix is joined directly to the output name, so it has to bring its own leading space: "
    // T01 DELAY 0ms.mpa" makes "film T01 DELAY 0ms.mpa" out of "film".
    explicit IndexerAudio(const std::string& suffixes)
        : ScopedEnv("MORVEK_DGINDEX_AUDIO", suffixes) {}
};

// The extension is matched in any case and is the last one in the name, so film.mpg.avi counts as
// an AVI. The .mpeg spelling is not indexed either.
TEST(TakeSources, SendsOnlyMpgVobMpvAndM2vStreamsToTheIndexer) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"film.avi", false}, {"film.AVS", false}, {"film.d2v", false},     {"film.mpeg", false},
        {"film.txt", false}, {"film", false},     {"film.mpg", true},      {"film.VOB", true},
        {"film.Mpv", true},  {"film.m2v", true},  {"film.mpg.avi", false},
    };
    for (const auto& [name, indexed] : cases) {
        WindowModel model;
        FakeDesktop desktop;
        // No program is started, but the attempt is still recorded in Runs. That is enough to see
        // which way a name went, and the failed start accounts for the one message.
        desktop.RunPrograms = false;
        TakeSources(model, desktop, {"/v/" + name});
        EXPECT_EQ(desktop.Runs.size(), indexed ? 1u : 0u) << name;
        // An indexer that is not started leaves the list as it was.
        EXPECT_EQ(model.Sources.Lines.Lines(), indexed ? Lines{} : Lines{"/v/" + name}) << name;
        EXPECT_EQ(desktop.Messages.size(), indexed ? 1u : 0u) << name;
    }
}

struct PlainCase {
    std::string label;
    Lines files;
    bool addToScriptEnabled;
};

// The first picked file decides for the whole selection: with an AVI in front, two.mpg is listed
// like any other source and no indexer runs.
TEST(TakeSources, PlainSourcesGoOntoTheListAndNameTheScript) {
    const std::vector<PlainCase> cases = {
        {"AVI first, MPEG later", {Native("/v/one.avi"), Native("/v/two.mpg")}, false},
        {"script in lower case", {Native("/v/one.avs"), Native("/v/two.avi")}, true},
        {"MPEG with a long extension", {Native("/v/one.mpeg")}, false},
    };
    for (const auto& c : cases) {
        WindowModel model;
        model.Sources.Lines.Add(Native("/v/earlier.avi"));
        // Starts as the opposite of the expected value, so the check below fails if TakeSources
        // leaves the field alone.
        model.AddToSourceScript.Enabled = !c.addToScriptEnabled;
        FakeDesktop desktop;

        TakeSources(model, desktop, c.files);

        Lines expected = {Native("/v/earlier.avi")};
        expected.insert(expected.end(), c.files.begin(), c.files.end());
        EXPECT_EQ(model.Sources.Lines.Lines(), expected) << c.label;
        // The name comes from the first file of this selection, not from earlier.avi at the top of
        // the list, and its extension is replaced by .AVS.
        EXPECT_EQ(model.ScriptPath.Text, Native("/v/one.AVS")) << c.label;
        EXPECT_EQ(model.SourceFolder, Native("/v/")) << c.label;
        EXPECT_EQ(model.AddToSourceScript.Enabled, c.addToScriptEnabled) << c.label;
        EXPECT_TRUE(desktop.Runs.empty()) << c.label;
    }
}

TEST(AVIBrowser, ShowsTheSourceDialogAndAccumulatesSelections) {
    WindowModel model;
    FakeDesktop desktop;
    // The two answers are queued, and the two AVIBrowser calls below take them in this order.
    desktop.ChooseFiles({Native("/v/a.avi"), Native("/v/b.avi")});
    desktop.ChooseFiles({Native("/w/c.AVI")});

    AVIBrowser(model, desktop);
    AVIBrowser(model, desktop);

    ASSERT_EQ(desktop.Dialogs.size(), 2u);
    EXPECT_EQ(desktop.Dialogs[0].Filter, model.SourceDialog.Filter);
    EXPECT_TRUE(desktop.Dialogs[0].MultiSelect);
    EXPECT_EQ(model.Sources.Lines.Lines(),
              (Lines{Native("/v/a.avi"), Native("/v/b.avi"), Native("/w/c.AVI")}));
    // The list grows, but the script name and the folder follow the latest selection.
    EXPECT_EQ(model.ScriptPath.Text, Native("/w/c.AVS"));
    EXPECT_EQ(model.SourceFolder, Native("/w/"));
}

TEST(TakeSources, RefusesANameWithALineBreakBeforeChangingAnything) {
    // The second name ends in .mpg and would go to the indexer, so the line break has to be found
    // before the choice between listing and indexing.
    for (const char* bad : {"/v/a.avi\n/v/b.avi", "/v/x\r\n.mpg"}) {
        WindowModel model;
        model.Sources.Lines.Add("/v/a.avi");
        model.AddToSourceScript.Enabled = true;
        FakeDesktop desktop;

        EXPECT_THROW(TakeSources(model, desktop, {bad}), UnsafeNameError) << bad;

        EXPECT_EQ(model.Sources.Lines.Lines(), Lines{"/v/a.avi"});
        // The test never sets this field, so this is the value a new WindowModel starts with.
        EXPECT_EQ(model.ScriptPath.Text, "C:\\MOVIE.AVS");
        EXPECT_TRUE(model.AddToSourceScript.Enabled);
        EXPECT_TRUE(desktop.Runs.empty());
    }
}

TEST(AVIBrowser, CancelChangesNothing) {
    WindowModel model;
    model.Sources.Lines.Add("/v/a.avi");
    model.AddToSourceScript.Enabled = true;
    model.SourceFolder = "/v/";
    FakeDesktop desktop;
    desktop.Cancel();

    AVIBrowser(model, desktop);

    EXPECT_EQ(desktop.Dialogs.size(), 1u);
    EXPECT_EQ(model.Sources.Lines.Lines(), Lines{"/v/a.avi"});
    EXPECT_EQ(model.ScriptPath.Text, "C:\\MOVIE.AVS");
    EXPECT_TRUE(model.AddToSourceScript.Enabled);
    EXPECT_EQ(model.SourceFolder, "/v/");
    EXPECT_TRUE(desktop.Runs.empty());
}

// Follows a successful run from the dialog through the indexer's arguments to the loader script.
// Spaces in the folder and file names check that the command line keeps each name whole.
TEST(AVIBrowser, IndexesMpegStreamsWithEarlierEntriesAndListsOnlyTheLoaderScript) {
    TempDir tmp;
    ToolLog log(tmp / "calls.log");
    const std::string programFolder = tmp / "Morvek Program/";
    test::InstallTool("fake_dgindex", tmp / "Morvek Program/DGIndex/DGIndex.exe");
    const std::string video = tmp.MakeDir("My Video") + kPathSeparator;
    IndexerAudio audio(" T01 DELAY 0ms.mpa");

    WindowModel model;
    model.Sources.Lines.Add(video + "earlier.vob");
    // A value no picked file could produce, so the last check shows that indexing does not touch
    // the remembered folder.
    model.SourceFolder = "/remembered/";
    FakeDesktop desktop(programFolder);
    desktop.ChooseFiles({video + "film.MPG", video + "film 2.mpg"});
    desktop.Avisynth = test::Opening(ScriptOpening::Outcome::Opened);

    AVIBrowser(model, desktop);

    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].Args.size(), 12u);
    // Entries already on the list come before the new files, so all of them end up in one project.
    EXPECT_EQ(calls[0].Args[6],
              "-IF=[" + video + "earlier.vob," + video + "film.MPG," + video + "film 2.mpg]");
    // The output is named after the first newly picked file, film.MPG, although earlier.vob leads
    // the input.
    EXPECT_EQ(calls[0].Args[10], "-OF=[" + video + "film]");

    const std::string script = video + "film.AVS";
    EXPECT_NE(ReadAll(script).find("A = MPASource(\"" + video +
                                   "film T01 DELAY 0ms.mpa\")\r\nAudioDub(V,A)\r\n"
                                   "DelayAudio(0.000)\r\n"),
              std::string::npos);
    // The loader replaces earlier.vob too, since the project already covers it; keeping both would
    // list that video twice.
    EXPECT_EQ(model.Sources.Lines.Lines(), Lines{script});
    // The user's AviSynth opened the loader once it stood for the streams.
    EXPECT_EQ(desktop.OpenedScripts, Lines{script});
    EXPECT_TRUE(model.AddToSourceScript.Enabled);
    EXPECT_EQ(model.ScriptPath.Text, "C:\\MOVIE.AVS");
    EXPECT_EQ(model.SourceFolder, "/remembered/");
}

// Both rows share one outcome: no loader script, an unchanged list and a single message. They
// differ in whether the program started, and so in the heading and the reason.
TEST(AVIBrowser, AnIndexerThatCannotStartOrMadeNoProjectIsReportedAndTheListStaysAsItWas) {
    struct Row {
        const char* label;
        const char* indexer;  // the stand-in put in the indexer's place; none when empty
        std::string heading;
        std::string reason;
    };
    for (const Row& row :
         {Row{"missing", "", "These programs could not be started:", "not found"},
          Row{"made nothing", "writes_nothing",
              "These programs ran but did not make their file:", "made no project file"}}) {
        SCOPED_TRACE(row.label);
        TempDir tmp;
        ToolLog log(tmp / "calls.log");
        if (*row.indexer != '\0') {
            test::InstallTool(row.indexer, tmp / "DGIndex/DGIndex.exe");
        }
        WindowModel model;
        model.Sources.Lines.Add(tmp / "earlier.avi");
        FakeDesktop desktop(tmp.Path());
        desktop.ChooseFiles({tmp / "film.vob", tmp / "film 2.vob"});
        // AviSynth is available here, so the empty OpenedScripts below is due to the failed
        // indexing and not to a missing AviSynth.
        desktop.Avisynth = test::Opening(ScriptOpening::Outcome::Opened);

        AVIBrowser(model, desktop);

        ASSERT_EQ(desktop.Runs.size(), 1u);
        EXPECT_EQ(desktop.Runs[0].Started, *row.indexer != '\0');
        const std::string inputs = tmp / "earlier.avi," + tmp / "film.vob," + tmp / "film 2.vob";
        // Read from the recorded command line, which exists even in the row where no indexer was
        // there to start.
        EXPECT_EQ(SplitCommandLine(desktop.Runs[0].CommandLine).at(6), "-IF=[" + inputs + "]");
        EXPECT_FALSE(Exists(tmp / "film.AVS"));
        EXPECT_EQ(model.Sources.Lines.Lines(), Lines{tmp / "earlier.avi"});
        EXPECT_FALSE(model.AddToSourceScript.Enabled);
        EXPECT_TRUE(desktop.OpenedScripts.empty());
        ASSERT_EQ(desktop.Messages.size(), 1u);
        EXPECT_EQ(desktop.Messages[0].Text,
                  row.heading + "\n" + tmp.Path() + Native("/DGIndex/DGIndex.exe") + " (" +
                      row.reason + ")\n    for " + inputs +
                      "\n\nNo loader script was written; the source list is as it was.");
    }
}

}  // namespace
}  // namespace morvek
