// The window while an outside program runs, and the user's typing, with events that go the way
// real input goes: through the platform's event queue into the widgets.
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <functional>

#include "tool_calls.h"
#include "window_fixture.h"

namespace morvek::test {
namespace {

// An audio batch whose extractor takes a while; no encoder.
class WindowBusy : public WindowTest {
  protected:
    WindowBusy() {
        InstallTool("slow_record", prog + "avs2wav.exe");
        WriteAll(vdub + "VirtualDub.exe", "");
    }
    void Show() {
        Open();
        form->show();
        QCoreApplication::processEvents();
    }
    // Queues a click as the platform does for a real mouse: delivered whenever the event loop
    // next runs.
    void QueueClick(const char* name) {
        QWidget* widget = form->Control(QString::fromLatin1(name));
        const QPointF local = widget->mapTo(form.get(), widget->rect().center());
        const QPointF global = form->mapToGlobal(local);
        QWindow* window = form->windowHandle();
        QWindowSystemInterface::handleMouseEvent(window, local, global, Qt::LeftButton,
                                                 Qt::LeftButton, QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent(window, local, global, Qt::NoButton,
                                                 Qt::LeftButton, QEvent::MouseButtonRelease);
    }
    void QueueKey(int key, Qt::KeyboardModifiers modifiers) {
        QWindowSystemInterface::handleKeyEvent(form->windowHandle(), QEvent::KeyPress, key,
                                               modifiers);
        QWindowSystemInterface::handleKeyEvent(form->windowHandle(), QEvent::KeyRelease, key,
                                               modifiers);
    }
    // Whether a drag of `file` onto the list would be taken.
    bool DragTaken(const char* list, const std::string& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Get<QPlainTextEdit>(list)->viewport(), &enter);
        return enter.isAccepted();
    }

    ToolLog log{tmp / "calls.log"};
};

// Counts the paint events a widget gets while the batch's program has not finished.
struct PaintCounter : QObject {
    std::string log;
    int paintsWhileRunning = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paintsWhileRunning += event->type() == QEvent::Paint && !Exists(log);
        return false;
    }
};

TEST_F(WindowBusy, InputMadeWhileAProgramRunsIsDroppedNotDelayed) {
    const std::string talk = tmp.Write("v/talk.avi", "x");
    Show();
    ASSERT_TRUE(DragTaken("Memo5", talk));
    Get<QLineEdit>("Edit1")->setText(QString::fromStdString(tmp / "cut.vcf"));
    desktop.ChooseFiles({talk});
    Click("Button7");
    ASSERT_EQ(desktop.Dialogs.size(), 1u);

    PaintCounter paints;
    paints.log = log.Path();
    auto* client = form->findChild<QWidget*>(QStringLiteral("Client"));
    ASSERT_NE(client, nullptr);
    client->installEventFilter(&paints);
    Qt::CursorShape cursor = Qt::ArrowCursor;
    bool dragTaken = true;
    desktop.WhileRunning = [&] {
        cursor = QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape()
                                                   : Qt::ArrowCursor;
        // The user clicks the greyed batch button and Browse, presses Ctrl+R, drops a file.
        QueueClick("Button8");
        QueueClick("Button7");
        QueueClick("Edit1");
        QueueKey(Qt::Key_R, Qt::ControlModifier);
        QTest::mouseClick(Get<QPushButton>("Button6"), Qt::LeftButton);
        QTest::keyClick(Get<QLineEdit>("Edit9"), Qt::Key_1);
        dragTaken = DragTaken("Memo5", talk);
        client->update();
    };
    Click("Button8");
    desktop.WhileRunning = nullptr;
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }

    EXPECT_EQ(log.Calls().size(), 1u);      // one batch, not two
    EXPECT_EQ(desktop.Dialogs.size(), 1u);  // no Browse dialog after the run
    EXPECT_EQ(ListText("Memo5"), talk);     // "Clear" did nothing, nor did the drop
    EXPECT_EQ(Get<QLineEdit>("Edit2")->text(), "C:\\MOVIE.AVS");  // no Ctrl+R
    EXPECT_EQ(Get<QLineEdit>("Edit9")->text(), "50");
    // A click from the platform did not even move the focus (Qt's test click, sent straight
    // to a widget, does).
    EXPECT_NE(form->focusWidget(), Get<QLineEdit>("Edit1"));
    EXPECT_FALSE(dragTaken);
    EXPECT_EQ(cursor, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_GT(paints.paintsWhileRunning, 0);
    EXPECT_TRUE(Get<QPushButton>("Button8")->isEnabled());

    // Afterwards the window takes input again.
    QueueClick("Button6");
    QCoreApplication::processEvents();
    EXPECT_EQ(ListText("Memo5"), "");
}

TEST_F(WindowBusy, ACloseDuringARunAsksAndYesEndsTheBatchAfterTheEntryThenCloses) {
    const std::vector<std::string> files = {tmp.Write("v/a.avi", "x"), tmp.Write("v/b.avi", "x"),
                                            tmp.Write("v/c.avi", "x")};
    Show();
    desktop.ChooseFiles(files);
    Click("Button7");
    Get<QLineEdit>("Edit9")->setText("77");
    int runs = 0;
    desktop.WhileRunning = [&] {
        if (runs++ == 0) {
            Answer(true);
            QWindowSystemInterface::handleCloseEvent(form->windowHandle());
        }
    };
    Click("Button8");

    EXPECT_EQ(log.Calls().size(), 1u);
    EXPECT_EQ(Questions, std::vector<std::string>{"Stop after the current file?"});
    EXPECT_FALSE(form->isVisible());
    EXPECT_NE(ReadAll(prog + "Morvek.ini").find("IOFade=77"), std::string::npos);
}

// Esc from the platform's keyboard, or a click from its mouse on the stop button that shows
// while the batch runs: Yes ends the batch after the entry in progress, and the window stays.
TEST_F(WindowBusy, EscOrTheStopButtonDuringARunAsksAndYesEndsTheBatchTheWindowStays) {
    const std::vector<std::string> files = {tmp.Write("v/a.avi", "x"), tmp.Write("v/b.avi", "x"),
                                            tmp.Write("v/c.avi", "x")};
    const struct {
        const char* name;
        std::function<void()> stop;
    } cases[] = {
        {"Esc", [this] { QueueKey(Qt::Key_Escape, Qt::NoModifier); }},
        {"stop button", [this] { QueueClick("StopButton"); }},
    };
    Show();
    auto* stop = Get<QPushButton>("StopButton");
    EXPECT_FALSE(stop->isVisible());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(log.Path());
        Questions.clear();
        desktop.ChooseFiles(files);
        Click("Button7");
        int runs = 0;
        bool shown = false;
        desktop.WhileRunning = [&] {
            if (runs++ == 0) {
                shown = stop->isVisible();
                Answer(true);
                c.stop();
                // Other input meanwhile stays dropped.
                QueueClick("Button6");
            }
        };
        Click("Button8");
        desktop.WhileRunning = nullptr;
        QCoreApplication::processEvents();

        EXPECT_TRUE(shown);
        EXPECT_EQ(log.Calls().size(), 1u);
        EXPECT_EQ(Questions, std::vector<std::string>{"Stop after the current file?"});
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(stop->isVisible());
        EXPECT_EQ(ListText("Memo5"), files[0] + "\n" + files[1] + "\n" + files[2]);
        Click("Button6");
    }
}

TEST_F(WindowBusy, TypingInsideTheTextKeepsTheCursorAndCtrlRStillWorks) {
    Show();
    QLineEdit* denoise = Get<QComboBox>("ComboBox1")->lineEdit();
    ASSERT_EQ(denoise->text(), "No denoise");
    denoise->setFocus();
    denoise->setCursorPosition(2);
    QTest::keyClick(denoise, Qt::Key_Backspace);
    QTest::keyClicks(denoise, "xy");
    EXPECT_EQ(denoise->text(), "Nxy denoise");
    EXPECT_EQ(denoise->cursorPosition(), 3);

    auto* script = Get<QLineEdit>("Edit2");
    script->setFocus();
    script->setCursorPosition(3);
    QTest::keyClicks(script, "new");
    EXPECT_EQ(script->text(), "C:\\newMOVIE.AVS");
    EXPECT_EQ(script->cursorPosition(), 6);

    auto* job = Get<QLineEdit>("Edit1");
    job->setFocus();
    QTest::keyClicks(job, "/v/cut.vcf");
    QTest::keyClick(job, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(script->text(), "/v/cut.AVS");
    EXPECT_EQ(job->text(), "/v/cut.vcf");

    // What was typed is what the actions see.
    std::string typed;
    form->Shell().RunAction([&](WindowModel& model, Desktop&) { typed = model.Denoise.Text; });
    EXPECT_EQ(typed, "Nxy denoise");
}

}  // namespace
}  // namespace morvek::test
