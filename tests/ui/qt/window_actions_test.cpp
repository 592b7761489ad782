#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <filesystem>

#include "base/path.h"
#include "batch_end.h"
#include "tool_calls.h"
#include "ui/qt/main_window.h"
#include "window_fixture.h"

namespace morvek::test {
namespace {

std::string Text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

bool HasArg(const ToolCall& call, const std::string& arg) {
    return std::find(call.Args.begin(), call.Args.end(), arg) != call.Args.end();
}

class WindowActions : public WindowTest {
  protected:
    // Copies a real AVI into the test's folder, so code that reads the header finds a true one,
    // and returns the path of the copy.
    std::string Avi(const std::string& name) {
        return tmp.Write("videos/" + name,
                         ReadAll(std::string(MORVEK_TEST_DATA_DIR) + "avi/pal_720x576.avi"));
    }
    // Plays a whole drag of local files onto a list: first the entry, then the drop. A failed
    // ASSERT leaves only this helper and the test goes on, though marked as failed.
    void Drop(const char* list, const std::vector<std::string>& files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const auto& file : files) {
            urls << QUrl::fromLocalFile(QString::fromStdString(file));
        }
        data.setUrls(urls);
        // Qt hands a drop to the widget that accepted the drag's entry.
        QWidget* viewport = Get<QPlainTextEdit>(list)->viewport();
        // Both events only point at data, which therefore has to live until the drop has been
        // handled.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        ASSERT_TRUE(enter.isAccepted()) << list;
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
    }
    ToolLog log{tmp / "calls.log"};
};

TEST_F(WindowActions, SourceJobAndScriptButtonsWorkTogether) {
    const std::string film = Avi("film.avi");
    const std::string job =
        tmp.Write("job.vcf",
                  "VirtualDub.subset.AddRange(0,100);\r\n"
                  "VirtualDub.video.filters.instance[0].SetClipping(10,8,7,8);\r\n");
    Open();

    // The choice is laid ready before the click, because the button's handler asks for the files
    // while the click is still being processed.
    desktop.ChooseFiles({film});
    Click("Button2");
    EXPECT_EQ(ListText("Memo1"), film);
    EXPECT_EQ(Text(Get<QLineEdit>("Edit2")), tmp / "videos/film.AVS");
    ASSERT_EQ(desktop.Dialogs.size(), 1u);
    EXPECT_EQ(desktop.Dialogs[0].Filter, form->Model().SourceDialog.Filter);

    desktop.ChooseFiles({job});
    Click("Button3");
    EXPECT_EQ(Text(Get<QLineEdit>("Edit1")), job);
    // A compressed source gives YUV frames, cut by even pixels.
    const std::pair<const char*, const char*> crop[] = {{"Edit5", "10"},  {"Edit3", "8"},
                                                        {"Edit6", "10"},  {"Edit4", "8"},
                                                        {"Edit7", "700"}, {"Edit8", "560"}};
    // The job clips 10 left, 8 top, 7 right and 8 bottom. That would leave 720 - 10 - 7 = 703
    // pixels across; the right side becomes 10 instead, which leaves 700. The height is 576 - 8 -
    // 8 = 560.
    for (const auto& [edit, value] : crop) {
        EXPECT_EQ(Text(Get<QLineEdit>(edit)), value) << edit;
    }
    EXPECT_TRUE(Get<QCheckBox>("CheckBox1")->isEnabled());
    EXPECT_TRUE(Get<QCheckBox>("CheckBox3")->isEnabled());

    // What the user sets in the window is what the script is made of.
    Get<QCheckBox>("CheckBox1")->setChecked(true);
    Get<QCheckBox>("CheckBox6")->setChecked(true);
    Get<QComboBox>("ComboBox4")->setCurrentIndex(1);
    Click("Button4");
    const std::string script = ReadAll(tmp / "videos/film.AVS");
    // The job's range is a start and a length, while Trim takes the first and last frame: 0,100
    // becomes 0,99.
    EXPECT_NE(script.find("AVISource(\"" + film + "\")\r\nTrim(0,99)\r\n"), std::string::npos)
        << script;
    EXPECT_NE(script.find("FieldDeinterlace(blend=false)\r\n"), std::string::npos) << script;
    // Crop takes left, top, width and height, so its last two numbers are those of Edit7 and
    // Edit8, not the margins.
    EXPECT_NE(script.find("Crop(10,8,700,560)\r\n"), std::string::npos) << script;
    // The saved script also lands in the audio list, ready for the next step.
    EXPECT_EQ(ListText("Memo5"), tmp / "videos/film.AVS");

    Click("Button1");
    EXPECT_EQ(ListText("Memo1"), "");
    EXPECT_TRUE(desktop.Messages.empty());
}

TEST_F(WindowActions, AudioButtonsBrowseProcessAndClear) {
    InstallTool("fake_avs2wav", prog + "avs2wav.exe");
    InstallTool("fake_besweet", prog + "BeSweet.exe");
    WriteAll(vdub + "VirtualDub.exe", "");
    const std::string talk = Avi("talk.avi");
    Open();
    EXPECT_TRUE(Get<QCheckBox>("CheckBox4")->isChecked());
    EXPECT_TRUE(Get<QPushButton>("Button8")->isEnabled());

    desktop.ChooseFiles({talk});
    Click("Button7");
    EXPECT_EQ(ListText("Memo5"), talk);
    EXPECT_EQ(desktop.Dialogs.back().Title, "Please select AV file for Audio conversion:");

    // While a program runs the caption names the step and the batch button is off; a close
    // asks whether to stop, and No goes on.
    form->show();
    std::vector<std::string> captions;
    std::vector<bool> buttonOn;
    // Called while a tool runs, thus once for extracting and once for encoding. It collects what
    // the window shows at that moment, for the checks after the batch.
    desktop.WhileRunning = [&] {
        captions.push_back(form->windowTitle().toStdString());
        buttonOn.push_back(Get<QPushButton>("Button8")->isEnabled());
        // The answer is arranged before close(), which puts its question and waits for the reply
        // before it returns. The window still being visible shows that No refused the close.
        Answer(false);
        form->close();
        EXPECT_TRUE(form->isVisible());
    };
    Click("Button8");
    EXPECT_EQ(captions, (std::vector<std::string>{"Morvek V4.1 - Audio 1/1: extracting talk.avi",
                                                  "Morvek V4.1 - Audio 1/1: encoding talk.avi"}));
    EXPECT_EQ(buttonOn, (std::vector<bool>{false, false}));
    EXPECT_EQ(Questions, (std::vector<std::string>(2, "Stop after the current file?")));
    EXPECT_EQ(form->windowTitle(), "Morvek V4.1");
    EXPECT_TRUE(Get<QPushButton>("Button8")->isEnabled());
    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 2u);
    // The first argument is the tool's own path, then come the source and the WAV beside it, named
    // after the source.
    EXPECT_EQ(calls[0].Args,
              (std::vector<std::string>{prog + "avs2wav.exe", talk, tmp / "videos/talk.WAV"}));
    // The encoder gets the very WAV the extractor was told to write, which ties the two steps
    // together.
    EXPECT_TRUE(HasArg(calls[1], tmp / "videos/talk.WAV")) << calls[1].Args.size();
    // Done, so taken off the list; the one box at the end says so.
    EXPECT_EQ(ListText("Memo5"), "");
    ASSERT_EQ(desktop.Messages.size(), 1u);
    EXPECT_NE(desktop.Messages[0].Text.find(": 1 done, 0 failed, 0 not run."), std::string::npos)
        << desktop.Messages[0].Text;

    // The list is already empty after the batch; clearing it again must change nothing.
    Click("Button6");
    EXPECT_EQ(ListText("Memo5"), "");
}

// Two files fail for the same reason. The batch goes on to the second after the first fails, and
// the closing message names the program once with both files below it.
TEST_F(WindowActions, AnExtractorThatMadeNoWavIsNamedOnceAndNothingIsEncoded) {
    InstallTool("writes_nothing", prog + "avs2wav.exe");
    InstallTool("fake_besweet", prog + "BeSweet.exe");
    WriteAll(vdub + "VirtualDub.exe", "");
    const std::string talk = Avi("talk.avi");
    const std::string show = Avi("show.avi");
    Open();
    ASSERT_TRUE(Get<QCheckBox>("CheckBox4")->isChecked());
    desktop.ChooseFiles({talk, show});
    Click("Button7");

    Click("Button8");

    const auto calls = log.Calls();
    // Two calls, both by the extractor: the encoder is installed too, but without a WAV it is not
    // started for either file.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Tool, "writes_nothing");
    EXPECT_EQ(calls[1].Tool, "writes_nothing");
    ASSERT_EQ(desktop.Messages.size(), 1u);
    EXPECT_EQ(test::FailuresOfBatch(desktop.Messages[0].Text),
              "These programs ran but did not make their file:\n" + prog +
                  "avs2wav.exe (made no WAV file)\n    for " + talk + "\n    for " + show);
    // Failures must leave the window as usable as success does: the button is on again and the
    // step is gone from the caption.
    EXPECT_TRUE(Get<QPushButton>("Button8")->isEnabled());
    EXPECT_EQ(form->windowTitle(), "Morvek V4.1");
}

TEST_F(WindowActions, SplitButtonsBrowseProcessAndClear) {
    InstallTool("fake_avisplit", split + "avisplit.exe");
    const std::string show = Avi("show.avi");
    Open();
    desktop.ChooseFiles({show});
    Click("Button5");
    // Each browse button fills its own list: the file goes to the split list and the source list
    // stays empty.
    EXPECT_EQ(ListText("Memo4"), show);
    EXPECT_EQ(ListText("Memo1"), "");

    Get<QLineEdit>("Edit11")->setText("650");
    Click("Button10");
    const auto calls = log.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // The typed size is passed on as it stands, straight after the file and before the switches.
    EXPECT_EQ(calls[0].Args,
              (std::vector<std::string>{split + "avisplit.exe", show, "650", "-x", "-n", "-l"}));
    EXPECT_TRUE(Get<QPushButton>("Button10")->isEnabled());

    Click("Button9");
    EXPECT_EQ(ListText("Memo4"), "");
}

// Counts the key presses a control gets after the window has looked at them.
struct KeyCounter : QObject {
    int presses = 0;
    // Returning false lets the event go on to the control, so counting changes nothing. The
    // comparison adds 1 for a key press and 0 for other events.
    bool eventFilter(QObject*, QEvent* event) override {
        presses += event->type() == QEvent::KeyPress;
        return false;
    }
};

TEST_F(WindowActions, CtrlRNamesTheScriptAfterTheJobFileAndTheKeyStillReachesTheControl) {
    Open();
    auto* edit1 = Get<QLineEdit>("Edit1");
    KeyCounter counter;
    edit1->installEventFilter(&counter);
    // Only Ctrl alone renames; with Shift or Alt added, or with no modifier, the script name must
    // stay.
    const struct {
        Qt::KeyboardModifiers modifiers;
        bool renames;
    } cases[] = {
        {Qt::ControlModifier, true},
        {Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::ControlModifier | Qt::AltModifier, false},
        {Qt::NoModifier, false},
    };
    int sent = 0;
    for (const auto& c : cases) {
        // Typed, not yet seen by any action: the key press takes it into the model.
        edit1->setText(QString::fromStdString(tmp / "cut.vcf"));
        // Set afresh in each round, otherwise the name made by the first case would still stand in
        // the later ones.
        Get<QLineEdit>("Edit2")->setText("keep.AVS");
        QKeyEvent press(QEvent::KeyPress, Qt::Key_R, c.modifiers);
        // sendEvent() returns after the handlers have run, so the fields can be checked right
        // away.
        QApplication::sendEvent(edit1, &press);
        EXPECT_EQ(Text(Get<QLineEdit>("Edit2")), c.renames ? tmp / "cut.AVS" : "keep.AVS")
            << c.modifiers.toInt();
        // The count goes up by one in each round, the renaming one included: acting on the key
        // must neither swallow it nor deliver it twice.
        EXPECT_EQ(counter.presses, ++sent);
    }
}

TEST_F(WindowActions, EachF5PressAsksForThePreviewOnce) {
    Open();
    desktop.Avisynth = ScriptOpening{};
    const std::string script = tmp.Write("film.avs", "BlankClip()\r\n");
    // In the script field, which takes no F5: the key goes on to its parents.
    auto* edit2 = Get<QLineEdit>("Edit2");
    edit2->setText(QString::fromStdString(script));
    // A key that a control ignores is offered to its parents in turn, so one press could be acted
    // on at more than one level. The total must be exactly 1 after the first press and 2 after the
    // second.
    for (const int presses : {1, 2}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(edit2, &press);
        EXPECT_EQ(desktop.Previews.size(), static_cast<size_t>(presses));
    }
}

// The first click locks the script name field and the second frees it again, so the state must
// follow the box both ways.
TEST_F(WindowActions, AddToSourceFollowsTheCheckBoxClick) {
    const std::string script = tmp.Write("videos/clip.avs", "Version()\r\n");
    Open();
    desktop.ChooseFiles({script});
    Click("Button2");
    ASSERT_TRUE(Get<QCheckBox>("CheckBox7")->isEnabled());
    Click("CheckBox7");
    EXPECT_FALSE(Get<QLineEdit>("Edit2")->isEnabled());
    Click("CheckBox7");
    EXPECT_TRUE(Get<QLineEdit>("Edit2")->isEnabled());
}

TEST_F(WindowActions, DropsAreTakenAsEachListsBrowseTakesThem) {
    InstallTool("fake_dgindex", prog + "DGIndex/DGIndex.exe");
    const std::string film = Avi("film.avi");
    const std::string talk = Avi("talk.avi");
    const std::string mpeg = tmp.Write("videos/tape.mpg", "mpeg");
    Open();

    Drop("Memo1", {film});
    EXPECT_EQ(ListText("Memo1"), film);
    EXPECT_EQ(Text(Get<QLineEdit>("Edit2")), tmp / "videos/film.AVS");
    // Several files in one drop keep their order, one to a line.
    Drop("Memo5", {talk, film});
    EXPECT_EQ(ListText("Memo5"), talk + "\n" + film);
    Drop("Memo4", {film});
    EXPECT_EQ(ListText("Memo4"), film);

    // An MPEG stream goes through the indexer, and the loader script takes the list's place.
    Click("Button1");
    std::vector<std::string> captions;
    // Replaces the check of each tool by a record of the caption alone. One entry at the end means
    // the indexer ran once, and its caption names the step.
    desktop.WhileRunning = [&] { captions.push_back(form->windowTitle().toStdString()); };
    Drop("Memo1", {mpeg});
    // The list holds tape.AVS and not the dropped tape.mpg; the file check below makes sure that
    // the script was really written.
    EXPECT_EQ(ListText("Memo1"), tmp / "videos/tape.AVS");
    EXPECT_TRUE(Exists(tmp / "videos/tape.AVS"));
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_NE(captions[0].find("indexing"), std::string::npos) << captions[0];
    EXPECT_TRUE(desktop.Messages.empty());
}

TEST_F(WindowActions, DropDownTextTypedByTheUserSelectsNoItem) {
    Open();
    auto* denoise = Get<QComboBox>("ComboBox1");
    // Reads the drop-down as an action sees it. RunAction() brings the window's state into the
    // model before the action runs, and has finished when it returns, so result is filled by then.
    const auto seen = [&] {
        std::pair<int, std::string> result;
        form->Shell().RunAction([&](WindowModel& model, Desktop&) {
            result = {model.Denoise.ItemIndex, model.Denoise.Text};
        });
        return result;
    };
    denoise->setCurrentIndex(4);
    EXPECT_EQ(seen(), std::make_pair(4, std::string("FFT3D")));
    // Text that matches no item must give index -1 along with the text itself; the 4 chosen before
    // must not linger in the model.
    denoise->setEditText("Heavy");
    EXPECT_EQ(seen(), std::make_pair(-1, std::string("Heavy")));

    // The other direction: what an action changes in the model is shown in the window once the
    // action is over.
    form->Shell().RunAction([](WindowModel& model, Desktop&) {
        model.Denoise.SetItemIndex(2);
        model.AudioFiles.Lines.Add("a.avi");
        model.AudioFiles.Lines.Add("b.avi");
    });
    EXPECT_EQ(denoise->currentIndex(), 2);
    EXPECT_EQ(denoise->currentText(), "Medium denoise");
    EXPECT_EQ(ListText("Memo5"), "a.avi\nb.avi");
}

// The fade is saved as typed, even though abc is no number, and the drop-down is saved by its
// index, 3.
TEST_F(WindowActions, ClosingTheWindowWritesTheSettings) {
    Open();
    form->show();
    Get<QLineEdit>("Edit9")->setText("abc");
    Get<QComboBox>("ComboBox1")->setCurrentIndex(3);
    EXPECT_TRUE(form->close());
    const std::string ini = ReadAll(prog + "Morvek.ini");
    EXPECT_NE(ini.find("IOFade=abc"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Value=3"), std::string::npos) << ini;
}

TEST_F(WindowActions, WithoutTheSettingsFileTheWindowWarnsAndEndsWritingNothing) {
    // Removed before Open(), because the file is looked for while the window is being made.
    std::filesystem::remove(prog + "Morvek.ini");
    Open();
    ASSERT_EQ(desktop.Messages.size(), 1u);
    EXPECT_EQ(desktop.Messages[0].Caption, "WARNING:");
    EXPECT_EQ(desktop.Messages[0].Text, "No Ini-File found !!!!");
    EXPECT_TRUE(desktop.TerminateRequested);
    EXPECT_TRUE(form->TerminateRequested());
    EXPECT_FALSE(form->isVisible());
    // Neither closing nor destroying the window may create the file; both are done before the
    // check, so a write in either would be caught.
    form->close();
    form.reset();
    EXPECT_FALSE(Exists(prog + "Morvek.ini"));
}

// The program's own desktop, on a program folder without its settings file, ending nothing.
class NoSettingsDesktop : public QtDesktop {
  public:
    explicit NoSettingsDesktop(std::string folder) : folder_(std::move(folder)) {}
    std::string ProgramFolder() override { return folder_; }
    // Only notes the request, so the test process lives on and can look at the flag afterwards.
    void Terminate() override { terminated = true; }
    bool terminated = false;

  private:
    std::string folder_;
};

// The message box is modal and holds up CreateMainWindow() until it is answered, so a timer looks
// at it and accepts it from inside the box's own event loop.
TEST(WindowStart, TheWarningOfAMissingSettingsFileBelongsToTheWindow) {
    TempDir tmp;
    NoSettingsDesktop desktop(tmp.Path());
    struct Seen {
        QWidget* owner = nullptr;
        QString caption;
        QString text;
    } seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Until the box is up there is no active modal widget; the cast then gives null and the
        // timer tries again 5 milliseconds later.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Read before accept(), while the box surely exists. The owner is kept as a pointer,
            // since form is not assigned until the call below returns.
            seen = {box->parentWidget(), box->windowTitle(), box->text()};
            box->accept();
        }
    });
    // Has to run before the window is made: started afterwards, it would never get its turn, as
    // nothing would close the box.
    poll.start(5);
    const auto form = CreateMainWindow(desktop);
    EXPECT_EQ(seen.owner, form.get());
    EXPECT_EQ(seen.caption, "WARNING:");
    EXPECT_EQ(seen.text, "No Ini-File found !!!!");
    EXPECT_TRUE(desktop.terminated);
    EXPECT_TRUE(form->TerminateRequested());
}

}  // namespace
}  // namespace morvek::test
