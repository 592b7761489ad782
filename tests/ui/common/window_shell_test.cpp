/*
 * Drives a WindowShell between a fake toolkit, which holds the control values, and a fake desktop,
 * which stands for programs, messages and AviSynth. A test sets control values as a user would,
 * calls an entry point such as Click, KeyDown, Drop or CloseRequested, and then reads what the
 * shell wrote, asked or reported. Each test creates the shell before it acts. The desktop's
 * WhileRunning callback runs while the shell waits for a program or a script, so that a test can
 * send clicks, keys and close requests into the middle of an action.
 */
#include "ui/common/window_shell.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/errors.h"
#include "fake_desktop.h"
#include "fake_toolkit.h"
#include "model/actions.h"
#include "script/script_check.h"
#include "temp_dir.h"
#include "tool_calls.h"

namespace morvek::test {
namespace {

// Looks a control up by name in the same table the shell uses. An unknown name throws, so a
// renamed control stops the test at once instead of acting on a wrong row.
const ControlSpec& Row(std::string_view name) {
    for (const ControlSpec& row : ControlTable()) {
        if (row.Name == name) {
            return row;
        }
    }
    throw std::logic_error("no such control");
}

// A program folder with its settings file, and the shell on a fake toolkit.
class Shell : public ::testing::Test {
  protected:
    // The settings file has to exist before a test creates the shell, which reads its profiles.
    // The toolkit is built before the shell, so it gets its pointer to the shell only here.
    Shell() {
        WriteIni();
        toolkit.Shell = &shell;
    }
    // Puts the settings back to one MP3 profile and a fade length of 50. Tests that loop over
    // cases call it again, because a close in one case saves a changed fade length.
    void WriteIni() {
        WriteAll(prog + "Morvek.ini", "[Common]\r\nVidPath=" + prog +
                                          "\r\n[BeSweet]\r\nMP3=-x %in %out\r\n" +
                                          "[Fading]\r\nIOFade=50\r\n");
    }
    // Forgets the writes and captions of the start, so that a test can compare the full lists with
    // what its own actions caused.
    void Create() {
        shell.Create();
        toolkit.Writes.clear();
        toolkit.Captions.clear();
    }
    std::string Ini() const { return ReadAll(prog + "Morvek.ini"); }

    // The order of these members matters: each is built from ones above it, and the shell, which
    // uses both fakes, is destroyed before them.
    TempDir tmp;
    std::string prog = tmp.Path();
    FakeDesktop desktop{prog};
    FakeToolkit toolkit;
    WindowShell shell{toolkit, desktop};
};

// Calls the shell's own Create and not the fixture's, which would clear the caption checked here.
TEST_F(Shell, CreateShowsEveryControlAndInitsTheModel) {
    shell.Create();
    EXPECT_EQ(toolkit.Values["Edit2"].Text, "C:\\MOVIE.AVS");
    EXPECT_EQ(toolkit.Values["ComboBox4"].Items.size(), 3u);
    EXPECT_FALSE(toolkit.Enabled["CheckBox7"]);
    EXPECT_TRUE(toolkit.Enabled["Edit1"]);
    // Init read the profiles; no BeSweet.exe, so the audio options are off.
    EXPECT_EQ(toolkit.Values["ComboBox2"].Items, std::vector<std::string>{"MP3"});
    EXPECT_EQ(toolkit.Values["ComboBox2"].Text, "MP3");
    EXPECT_FALSE(toolkit.Enabled["CheckBox4"]);
    EXPECT_EQ(toolkit.Captions, std::vector<std::string>{"Morvek V4.1"});
    EXPECT_TRUE(desktop.Messages.empty());
}

TEST_F(Shell, AnActionWritesBackOnlyWhatItChanged) {
    Create();
    // The user has edited the denoise text: the toolkit still has item 0 selected while the
    // text no longer shows it, and typed a fade length.
    toolkit.Values["ComboBox1"].Text = "N denoise";
    toolkit.Values["Edit9"].Text = "12";
    toolkit.Values["Edit1"].Text = "/v/cut.vcf";

    // Every key is previewed; one that changes nothing writes nothing.
    shell.KeyDown('X', 0);
    EXPECT_TRUE(toolkit.Writes.empty());
    // Item 0 is still selected in the toolkit, but the text decides: as it no longer matches the
    // item, the model gets -1 and keeps the typed words.
    EXPECT_EQ(shell.Model().Denoise.ItemIndex, -1);
    EXPECT_EQ(shell.Model().Denoise.Text, "N denoise");
    EXPECT_EQ(shell.Model().FadeLength.Text, "12");

    // Ctrl+R turns /v/cut.vcf from Edit1 into the script name /v/cut.AVS. Edit2's text is the one
    // thing the action changes, so the typed denoise text and fade length are not written again.
    shell.KeyDown('R', kCtrl);
    EXPECT_EQ(toolkit.Writes, (std::vector<FakeToolkit::Write>{{"Edit2", kTextPart}}));
    EXPECT_EQ(toolkit.Values["Edit2"].Text, "/v/cut.AVS");
    EXPECT_EQ(toolkit.Values["ComboBox1"].Text, "N denoise");

    // Selecting an item writes the drop-down's index with its text; enabled flags apart.
    toolkit.Writes.clear();
    shell.RunAction([](WindowModel& model, Desktop&) {
        model.Denoise.SetItemIndex(2);
        model.ProcessSplitButton.Enabled = false;
    });
    // Both parts arrive in a single write, joined as flags. The disabled button adds no entry to
    // this list and is checked through Enabled below.
    EXPECT_EQ(toolkit.Writes,
              (std::vector<FakeToolkit::Write>{{"ComboBox1", kItemIndexPart | kTextPart}}));
    EXPECT_EQ(toolkit.Values["ComboBox1"].Text, "Medium denoise");
    EXPECT_FALSE(toolkit.Enabled["Button10"]);
}

TEST_F(Shell, AFailingActionShowsItsTextAndWhatItChangedStaysShown) {
    Create();
    // Changes two controls and then throws, to show that the shell writes the model back after a
    // failure too.
    shell.RunAction([](WindowModel& model, Desktop&) {
        model.CropTop.Text = "7";
        model.AudioFiles.Lines.Add("a.avi");
        throw ConversionError("x");
    });
    // The exception does not leave RunAction; it becomes one message with the text made from the
    // rejected value.
    ASSERT_EQ(desktop.Messages.size(), 1u);
    EXPECT_EQ(desktop.Messages[0].Caption, "Morvek");
    EXPECT_EQ(desktop.Messages[0].Text, "'x' ist kein gültiger Integerwert");
    EXPECT_EQ(toolkit.Values["Edit3"].Text, "7");
    EXPECT_EQ(toolkit.Values["Memo5"].Lines, std::vector<std::string>{"a.avi"});
    // A throw has to end the running state just as a normal return does.
    EXPECT_FALSE(shell.ActionRunning());
}

TEST_F(Shell, WhileAProgramRunsTheWindowIsBusyShowsTheStepAndTakesNoAction) {
    Create();
    // This line and the script name in Edit2 are compared at the end, to prove that neither the
    // click nor Ctrl+R sent during the run took effect.
    toolkit.Values["Memo1"].Lines = {"kept.avi"};
    // No real program is started, yet WhileRunning is still called for each wait.
    desktop.RunPrograms = false;
    std::vector<bool> busy;
    desktop.WhileRunning = [&] {
        busy.push_back(shell.Busy());
        // What the action did before the program is already shown.
        EXPECT_EQ(toolkit.Values["Edit3"].Text, "5");
        // A click or key that reaches the shell during the run does nothing.
        shell.Click(Row("Button1"));
        shell.KeyDown('R', kCtrl);
    };
    shell.RunAction([](WindowModel& model, Desktop& desk) {
        model.CropTop.Text = "5";
        desk.ReportProgress(
            {"Audio", 1, 2, "extracting", test::Native("/v/a.avi"), std::nullopt, 0});
        desk.ExecuteAndWait("a", "/", true, true);
        desk.ReportProgress(
            {"Audio", 2, 2, "extracting", test::Native("/v/b.avi"), std::nullopt, 0});
        desk.ExecuteAndWait("b", "/", true, true);
        desk.ShowMessage("Morvek", "done");
    });
    // Two programs give two calls but only one pair of busy changes: the window stays busy from
    // one program to the next and is not released in between.
    EXPECT_EQ(busy, (std::vector<bool>{true, true}));
    // Busy from the first program until the action shows something.
    EXPECT_EQ(toolkit.BusyChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(toolkit.Captions, (std::vector<std::string>{
                                    "Morvek V4.1 - Audio 1/2: extracting a.avi",
                                    "Morvek V4.1 - Audio 2/2: extracting b.avi", "Morvek V4.1"}));
    EXPECT_EQ(toolkit.Values["Memo1"].Lines, std::vector<std::string>{"kept.avi"});
    EXPECT_EQ(toolkit.Values["Edit2"].Text, "C:\\MOVIE.AVS");
    EXPECT_FALSE(shell.Busy());
}

TEST_F(Shell, OpeningAScriptIsWaitedForAsAProgramAndItsNoteStaysUntilTheNextAction) {
    Create();
    toolkit.Values["Memo1"].Lines = {"kept.avi"};
    // These facts are the source of the note checked below: 3 frames at 25/1 fps last 0.12 s,
    // shown as 0:00, and the two zeros at the end mean no audio.
    desktop.Avisynth =
        test::Opening(ScriptOpening::Outcome::Opened, {3, 25, 1, 2, 2, "YUY2", 0, 0});
    std::vector<bool> busy;
    desktop.WhileRunning = [&] {
        busy.push_back(shell.Busy());
        shell.Click(Row("Button1"));
    };
    shell.RunAction([](WindowModel& model, Desktop& desk) {
        model.CropTop.Text = "5";
        OpenWrittenScript(test::Native("/v/movie.AVS"), desk);
    });
    EXPECT_EQ(busy, std::vector<bool>{true});
    EXPECT_EQ(toolkit.BusyChanges, (std::vector<bool>{true, false}));
    // The click made while it waited cleared nothing.
    EXPECT_EQ(toolkit.Values["Memo1"].Lines, std::vector<std::string>{"kept.avi"});
    const std::string note =
        "Morvek V4.1 - movie.AVS: 3 frames (0:00), 2x2 YUY2, 25 fps, no audio - F5: preview";
    EXPECT_EQ(toolkit.Captions,
              (std::vector<std::string>{"Morvek V4.1 - AviSynth: opening movie.AVS", note}));

    // Keys typed are no action of their own; the next click is.
    shell.KeyDown('X', 0);
    shell.KeyDown('R', kCtrl);
    EXPECT_EQ(toolkit.Captions.back(), note);
    shell.Click(Row("Button3"));
    EXPECT_EQ(toolkit.Captions.back(), "Morvek V4.1");
}

TEST_F(Shell, F5AloneShowsThePreviewOfTheScriptFieldsScript) {
    Create();
    const std::string script = tmp.Write("movie.avs", "BlankClip()");
    toolkit.Values["Edit2"].Text = script;
    desktop.Avisynth = test::Opening(ScriptOpening::Outcome::Opened);
    // With Shift, Ctrl or Alt it is some other key.
    for (const unsigned shift : {kShift, kCtrl, kAlt}) {
        // 0x74 is the key code of F5, sent here with one modifier at a time.
        shell.KeyDown(0x74, shift);
    }
    EXPECT_TRUE(desktop.Previews.empty());
    shell.KeyDown(0x74, 0);
    EXPECT_EQ(desktop.Previews, std::vector<std::string>{script});
    EXPECT_TRUE(desktop.Messages.empty());
}

// Closing during an audio batch of three entries, with the extractor as the one program.
TEST_F(Shell, ACloseDuringABatchAsksAndYesStopsAfterTheEntryThenClosesNormally) {
    InstallTool("fake_avs2wav", prog + "avs2wav.exe");
    const std::vector<std::string> entries = {tmp.Write("a.avi", "x"), tmp.Write("b.avi", "x"),
                                              tmp.Write("c.avi", "x")};
    // Yes during the first entry leaves out the other two, so one run and a closed window. No lets
    // all three run and keeps the window open.
    const struct {
        bool yes;
        size_t runs;
        bool closed;
    } cases[] = {{true, 1, true}, {false, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yes);
        WriteIni();
        // A log of its own for each case keeps the runs of one from being counted in the other.
        ToolLog log(tmp / (c.yes ? "yes.log" : "no.log"));
        FakeToolkit user;
        WindowShell window(user, desktop);
        user.Shell = &window;
        window.Create();
        user.Values["Memo5"].Lines = entries;
        // Serves as a mark: the settings file holds 77 afterwards only if the window really
        // closed.
        user.Values["Edit9"].Text = "77";
        user.Answers = {c.yes};
        desktop.WhileRunning = [&] {
            // Asked once, however often the user closes meanwhile.
            EXPECT_FALSE(window.CloseRequested(true));
            EXPECT_FALSE(window.CloseRequested(true));
        };
        window.Click(Row("Button8"));
        // The callback refers to this case's window, which ends with the loop body, while the
        // desktop lives on into the next case.
        desktop.WhileRunning = nullptr;

        EXPECT_EQ(log.Calls().size(), c.runs);
        // After Yes the second request asks nothing more. After No each request asks again: 3
        // entries with 2 requests each make 6 questions.
        EXPECT_EQ(user.Questions.size(), c.yes ? 1u : 6u);
        EXPECT_EQ(user.Questions[0], "Stop after the current file?");
        // Both requests were refused while the program ran, so the shell itself has to close the
        // window through the toolkit once the batch has ended.
        EXPECT_EQ(user.Closed, c.closed);
        EXPECT_EQ(Ini().find("IOFade=77") != std::string::npos, c.closed) << Ini();
    }
}

// Esc or the stop control during the same batch: Yes ends it after the entry in progress and the
// window stays; a close afterwards closes it once the entry ends, without asking again.
TEST_F(Shell, EscOrTheStopControlDuringABatchAsksAndYesStopsAfterTheEntryTheWindowStays) {
    InstallTool("fake_avs2wav", prog + "avs2wav.exe");
    const std::vector<std::string> entries = {tmp.Write("a.avi", "x"), tmp.Write("b.avi", "x"),
                                              tmp.Write("c.avi", "x")};
    // Without a key: the stop control.
    const struct {
        const char* name;
        uint16_t key;
        unsigned shift;
        bool yes;
        bool closeToo;
        size_t runs;
        // Yes is asked about once, even when a close follows, since the stop is already agreed. No
        // is asked in entries 1 and 2, and Shift+Esc does not count as the stop key.
        size_t questions;
        bool closed;
    } cases[] = {
        {"Esc, Yes", kStopKeyCode, 0, true, false, 1, 1, false},
        {"stop control, Yes", 0, 0, true, false, 1, 1, false},
        // Not asked at the last entry: no entry follows that could be left out.
        {"Esc, No", kStopKeyCode, 0, false, false, 3, 2, false},
        {"Shift+Esc", kStopKeyCode, kShift, true, false, 3, 0, false},
        {"Esc, Yes, then close", kStopKeyCode, 0, true, true, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni();
        ToolLog log(tmp / "calls.log");
        FakeToolkit user;
        WindowShell window(user, desktop);
        user.Shell = &window;
        window.Create();
        user.Values["Memo5"].Lines = entries;
        user.Answers = {c.yes};
        std::vector<bool> stoppable;
        desktop.WhileRunning = [&] {
            // Noted before the key is sent, so the first value shows the state before any answer
            // was given.
            stoppable.push_back(window.Stoppable());
            if (c.key != 0) {
                window.KeyDown(c.key, c.shift);
            } else {
                window.AskToStop();
            }
            if (c.closeToo) {
                EXPECT_FALSE(window.CloseRequested(true));
            }
        };
        window.Click(Row("Button8"));
        desktop.WhileRunning = nullptr;

        EXPECT_EQ(log.Calls().size(), c.runs);
        EXPECT_EQ(user.Questions.size(), c.questions);
        if (!user.Questions.empty()) {
            EXPECT_EQ(user.Questions[0], "Stop after the current file?");
        }
        EXPECT_TRUE(stoppable[0]);
        // When all three entries ran, the last value was taken during the third, where nothing is
        // left to skip.
        if (c.runs == entries.size()) {
            EXPECT_FALSE(stoppable.back()) << "at the last entry";
        }
        EXPECT_EQ(user.Closed, c.closed);
        EXPECT_FALSE(window.Stoppable());
        EXPECT_EQ(user.StoppableChanges.front(), true);
        EXPECT_EQ(user.StoppableChanges.back(), false);
        // The next batch runs every entry still listed: the stop was for the one that ran, and
        // the entries it finished left the list.
        if (!c.closed) {
            desktop.WhileRunning = nullptr;
            window.Click(Row("Button8"));
            // The log adds up both batches: after Yes 1 run and then the 2 entries left, after No
            // 3 runs and then none, so 3 either way.
            EXPECT_EQ(log.Calls().size(), entries.size());
        }
        // The cases share this path, and calls left in the file would be counted in the next one.
        std::filesystem::remove(tmp / "calls.log");
    }
}

TEST_F(Shell, EscOutsideABatchAsksNothingAndOpeningAScriptIsNoBatchToStop) {
    Create();
    // No action runs yet, so neither the key nor the stop request has anything to ask about.
    shell.KeyDown(kStopKeyCode, 0);
    shell.AskToStop();
    desktop.Avisynth = test::Opening(ScriptOpening::Outcome::Opened);
    desktop.WhileRunning = [&] {
        EXPECT_FALSE(shell.Stoppable());
        shell.KeyDown(kStopKeyCode, 0);
        shell.AskToStop();
    };
    shell.RunAction(
        [](WindowModel&, Desktop& desk) { OpenWrittenScript(test::Native("/v/movie.AVS"), desk); });
    EXPECT_TRUE(toolkit.Questions.empty());
    // The toolkit is not even told of a change, because a script being opened has no entries to
    // stop between.
    EXPECT_TRUE(toolkit.StoppableChanges.empty());
}

TEST_F(Shell, ClosingWritesTheSettingsOnlyForAWindowTheUserSaw) {
    Create();
    // Not a number, yet it is saved as typed and without a message: closing does not check the
    // field.
    toolkit.Values["Edit9"].Text = "abc";
    // The argument tells whether the user saw the window. With no batch running both calls allow
    // the close, but only the second saves.
    EXPECT_TRUE(shell.CloseRequested(false));
    EXPECT_EQ(Ini().find("IOFade=abc"), std::string::npos);
    EXPECT_TRUE(shell.CloseRequested(true));
    EXPECT_NE(Ini().find("IOFade=abc"), std::string::npos) << Ini();
    EXPECT_TRUE(toolkit.Questions.empty());
    EXPECT_TRUE(desktop.Messages.empty());
}

TEST_F(Shell, ASettingsFileThatCannotBeWrittenIsReportedAndTheWindowStillCloses) {
    Create();
    // Without write permission the save fails. The close is still allowed, so a settings file that
    // cannot be written does not keep the window open.
    std::filesystem::permissions(prog + "Morvek.ini", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read);
    EXPECT_TRUE(shell.CloseRequested(true));
    ASSERT_EQ(desktop.Messages.size(), 1u);
    EXPECT_EQ(desktop.Messages[0].Text, "In " + prog + "Morvek.ini kann nicht geschrieben werden");
}

TEST_F(Shell, DropsTakeWhatTheBrowseDialogWouldListAndNameTheRest) {
    Create();
    const std::string film = tmp.Write("v/film.avi", "x");
    const std::string upper = tmp.Write("v/TALK.Wav", "x");
    const std::string notes = tmp.Write("v/notes.txt", "x");
    // The name matches the video filter, so only the check for a folder can turn it away.
    const std::string folder = tmp.MakeDir("v/folder.avi");

    // One drop may mix both kinds: the film is taken and sets the script name, and a single
    // message names the other two in the order they were dropped.
    shell.Drop(Row("Memo1"), {film, notes, folder});
    EXPECT_EQ(toolkit.Values["Memo1"].Lines, std::vector<std::string>{film});
    EXPECT_EQ(toolkit.Values["Edit2"].Text, tmp / "v/film.AVS");
    ASSERT_EQ(desktop.Messages.size(), 1u);
    EXPECT_EQ(desktop.Messages[0].Text,
              "Not taken:\n" + notes +
                  ": not one of *.AVI;*.AVS;*.D2V;*.VOB;*.MPG;*.MPEG;*.M2V;*.MPV\n" + folder +
                  ": a folder");

    // Nothing fits: the message, and nothing else changes.
    toolkit.Writes.clear();
    shell.Drop(Row("Memo4"), {upper});
    EXPECT_TRUE(toolkit.Writes.empty());
    ASSERT_EQ(desktop.Messages.size(), 2u);
    EXPECT_EQ(desktop.Messages[1].Text, "Not taken:\n" + upper + ": not one of *.AVI;*.AVS;" +
                                            "*.D2V;*.VOB;*.MPG;*.MPEG;*.M2V;*.MPV");

    // The audio list's dialog lists WAV files, in any case.
    shell.Drop(Row("Memo5"), {upper, film, tmp / "v/gone.avi"});
    // TALK.Wav, refused by the video list above, is taken here despite its mixed case. The name
    // gone.avi fits the filter too, but no such file was written, which gives the third reason for
    // a refusal.
    EXPECT_EQ(toolkit.Values["Memo5"].Lines, (std::vector<std::string>{upper, film}));
    ASSERT_EQ(desktop.Messages.size(), 3u);
    EXPECT_EQ(desktop.Messages[2].Text, "Not taken:\n" + tmp / "v/gone.avi" + ": not a file");
}

}  // namespace
}  // namespace morvek::test
