#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fake_desktop.h"
#include "temp_dir.h"
#include "ui/qt/main_window.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace morvek::test {

// A program folder with a Morvek.ini whose tool folders lie inside it, and the window on a
// scripted Desktop. The window is opened by each test, once the folder holds what it needs.
class WindowTest : public ::testing::Test {
  protected:
    WindowTest();

    // The settings file with the given extra lines appended.
    void WriteIni(const std::string& extra = "");
    QtMainWindow& Open();

    template <class W>
    W* Get(const char* name) const {
        auto* widget = qobject_cast<W*>(form->Control(QString::fromLatin1(name)));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Click(const char* name) const;
    // Answers the next question the window asks, from inside the question's own event loop,
    // and keeps its text in Questions.
    void Answer(bool yes);
    std::string ListText(const char* name) const;

    TempDir tmp;
    std::string prog = tmp.Path();
    std::string vdub = tmp.MakeDir("vdub") + "/";
    std::string split = tmp.MakeDir("split") + "/";
    FakeDesktop desktop{prog};
    std::unique_ptr<QtMainWindow> form;
    std::vector<std::string> Questions;
};

}  // namespace morvek::test
