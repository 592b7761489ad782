#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "fake_desktop.h"
#include "temp_dir.h"
#include "ui/form.h"

namespace morvek::test {

// A scripted Desktop that lets a test look at the window while an outside program runs.
class WatchedDesktop : public FakeDesktop {
  public:
    using FakeDesktop::FakeDesktop;
    std::function<void()> WhileRunning;
    StartResult ExecuteAndWait(const std::string& commandLine, const std::string& currentDir,
                               bool showMinimized, bool wait) override {
        if (WhileRunning) {
            WhileRunning();
        }
        return FakeDesktop::ExecuteAndWait(commandLine, currentDir, showMinimized, wait);
    }
};

// A program folder with a Morvek.ini whose tool folders lie inside it, and the window on a
// scripted Desktop. The window is opened by each test, once the folder holds what it needs.
class WindowTest : public ::testing::Test {
  protected:
    WindowTest();

    // The settings file with the given extra lines appended.
    void WriteIni(const std::string& extra = "");
    TForm1& Open();

    template <class W>
    W* Get(const char* name) const {
        auto* widget = qobject_cast<W*>(form->Control(QString::fromLatin1(name)));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Click(const char* name) const;
    std::string ListText(const char* name) const;

    TempDir tmp;
    std::string prog = tmp.Path();
    std::string vdub = tmp.MakeDir("vdub") + "/";
    std::string split = tmp.MakeDir("split") + "/";
    WatchedDesktop desktop{prog};
    std::unique_ptr<TForm1> form;
};

}  // namespace morvek::test
