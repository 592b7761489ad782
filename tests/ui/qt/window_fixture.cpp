/*
 * Writes the settings into a temporary program folder, then builds the window on a fake desktop
 * and drives it by control name. The constructor writes the ini before a window exists, and Open
 * has to run before Click, Answer or ListText, which reach the window through form. Answer only
 * starts a timer, so it is called ahead of the action that raises the question.
 */
#include "window_fixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "ui/qt/qt_desktop.h"

namespace morvek::test {

WindowTest::WindowTest() {
    WriteIni();
    // Programs run through the window's own wait loop.
    desktop.Waiting = WhileProgramRuns;
}

void WindowTest::WriteIni(const std::string& extra) {
    WriteAll(prog + "Morvek.ini",
             "[Common]\r\nVDubPath=" + vdub + "\r\nVidPath=" + prog + "\r\nAVISplitPath=" + split +
                 "\r\n[BeSweet]\r\nMP3=-core( -input \"%in\" -output \"%out.mp3\" )\r\n"
                 "OGG=-core( -input \"%in\" -output \"%out.ogg\" )\r\nMP2=x\r\nAC3=y\r\n"
                 "[Fading]\r\nIOFade=50\r\nXFade=25\r\n[Denoise]\r\nValue=0\r\n" +
                 extra);
}

QtMainWindow& WindowTest::Open() {
    form = std::make_unique<QtMainWindow>(desktop);
    form->Create();
    return *form;
}

void WindowTest::Click(const char* name) const {
    auto* button = qobject_cast<QAbstractButton*>(form->Control(QString::fromLatin1(name)));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

void WindowTest::Answer(bool yes) {
    // The question comes from inside an event loop; look for it until it is there.
    auto* timer = new QTimer(form.get());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, form.get(), [this, timer, yes] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        // One call answers one box: the timer stops before the click, so no later tick can take a
        // second question. It is freed with deleteLater because its own signal is still being
        // delivered.
        timer->stop();
        timer->deleteLater();
        EXPECT_EQ(box->parentWidget(), form.get());
        Questions.push_back(box->text().toStdString());
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    timer->start();
}

std::string WindowTest::ListText(const char* name) const {
    return Get<QPlainTextEdit>(name)->toPlainText().toStdString();
}

}  // namespace morvek::test
