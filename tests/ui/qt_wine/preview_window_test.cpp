// F5 in the real Qt window on an X display: the preview shows the frames the user's AviSynth in
// the Wine prefix makes of the script, served by the 32-bit child under Wine.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "avisynth_fixture.h"
#include "script/script_check.h"
#include "ui/qt/preview_window.h"

namespace morvek::test {
namespace {

// The preview's child processes still running (Wine shows its argument on the command line).
int PreviewChildren() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        const std::string line((std::istreambuf_iterator<char>(file)), {});
        if (line.find("morvek-avisynth.exe") != std::string::npos &&
            line.find("--preview") != std::string::npos) {
            ++count;
        }
    }
    return count;
}

// "Z:\tmp\...": the path as a Windows program under Wine opens it.
std::string WindowsPath(std::string path) {
    for (char& c : path) {
        c = c == '/' ? '\\' : c;
    }
    return "Z:" + path;
}

// Whether `program` is on PATH.
bool Installed(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A window manager on the display for as long as it lives, as a user's desktop has one: it
// decides which window has the keyboard.
class WindowManager {
  public:
    WindowManager() {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execlp("openbox", "openbox", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        QTest::qWait(1500);  // it takes the display's windows over
    }
    ~WindowManager() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

  private:
    pid_t pid_ = -1;
};

// A key pressed and released as the user's keyboard does it: through the X server, to the window
// that has the keyboard.
void PressOnKeyboard(const char* key) {
    EXPECT_EQ(std::system((std::string("xdotool key ") + key).c_str()), 0) << key;
}

// Handles events until `done`, for at most `seconds`.
template <class Done>
bool WaitFor(Done done, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

class PreviewUnderWine : public AvisynthUnderWine {
  protected:
    // The window with the script field naming `path`, and F5 pressed in it.
    QtPreviewWindow& PressF5(const std::string& path, int limitSeconds = 30) {
        if (window == nullptr) {
            desktop.SetScriptOpener(MORVEK_TEST_AVISYNTH_CHILD, limitSeconds);
            window = std::make_unique<QtMainWindow>(desktop);
            desktop.SetOwner(window.get());
            window->Create();
            window->ShowPlaced();
            CloseBoxesAsTheyCome();
        }
        Get<QLineEdit>("Edit2")->setText(QString::fromStdString(path));
        QTest::keyClick(Get<QLineEdit>("Edit2"), Qt::Key_F5);
        EXPECT_NE(desktop.Preview(), nullptr);
        return *desktop.Preview();
    }
    void Press(Qt::Key key) { QTest::keyClick(desktop.Preview(), key); }
    QRgb Middle() const {
        const QImage shot = desktop.Preview()->Picture()->grab().toImage();
        return shot.pixel(shot.width() / 2, shot.height() / 2) | 0xFF000000u;
    }
    std::string Info() const {
        return desktop.Preview()->findChild<QLabel*>("FrameInfo")->text().toStdString();
    }
    std::string Text() const { return desktop.Preview()->Picture()->Text().toStdString(); }
};

TEST_F(PreviewUnderWine, F5AfterSaveShowsTheWorkedExamplesCroppedFrames) {
    InstallAvisynth();
    InstallPlugin("Decomb", "Decomb");
    InstallPlugin("FluxSmooth", "FluxSmooth");
    SaveWorkedExample(false);
    QTest::keyClick(Get<QLineEdit>("Edit2"), Qt::Key_F5);
    ASSERT_NE(desktop.Preview(), nullptr);
    QtPreviewWindow& preview = *desktop.Preview();
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.windowTitle().toStdString(), "movie.AVS - Preview");
    EXPECT_EQ(preview.Picture()->size(), QSize(700, 560));
    EXPECT_EQ(Info(), "Frame 0 of 5   0:00:00.000   700x560");
    EXPECT_EQ(Middle(), qRgb(0, 0, 0));  // the source's frames are black
    Press(Qt::Key_End);
    EXPECT_EQ(Info(), "Frame 4 of 5   0:00:00.160   700x560");
    EXPECT_TRUE(Boxes.empty()) << BoxText();
    EXPECT_EQ(PreviewChildren(), 1);
    preview.close();
    EXPECT_EQ(PreviewChildren(), 0);
}

TEST_F(PreviewUnderWine, EveryKeyPressedOnTheKeyboardCountsTheFirstAndThoseWhileItOpensToo) {
    if (!Installed("xdotool") || !Installed("openbox")) {
        GTEST_SKIP() << "xdotool and openbox (Debian packages xdotool, openbox) press the keys "
                        "as a user does, in a desktop with a window manager";
    }
    InstallAvisynth();
    const WindowManager manager;
    const std::string path =
        tmp.Write("videos/keys.avs", "BlankClip(10, 64, 48, \"RGB32\", fps=25)\r\n");
    desktop.SetScriptOpener(MORVEK_TEST_AVISYNTH_CHILD, 60);
    window = std::make_unique<QtMainWindow>(desktop);
    desktop.SetOwner(window.get());
    window->Create();
    window->ShowPlaced();
    CloseBoxesAsTheyCome();
    auto* field = Get<QLineEdit>("Edit2");
    field->setText(QString::fromStdString(path));
    window->activateWindow();
    field->setFocus();
    ASSERT_TRUE(
        WaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }, 10));

    // F5 in the script field; Right as soon as frame 0 is there.
    PressOnKeyboard("F5");
    ASSERT_TRUE(WaitFor(
        [&] { return desktop.Preview() != nullptr && Info().rfind("Frame 0 of 10", 0) == 0; }, 120))
        << (desktop.Preview() != nullptr ? Text() : "no preview");
    QtPreviewWindow& preview = *desktop.Preview();
    ASSERT_TRUE(
        WaitFor([&] { return QGuiApplication::focusWindow() == preview.windowHandle(); }, 10));
    PressOnKeyboard("Right");
    EXPECT_TRUE(WaitFor([&] { return Info().rfind("Frame 1 of 10", 0) == 0; }, 60)) << Info();
    PressOnKeyboard("Right");
    EXPECT_TRUE(WaitFor([&] { return Info().rfind("Frame 2 of 10", 0) == 0; }, 60)) << Info();
    // The script was opened once, by the one F5.
    const std::vector<std::string> starts = WineStarts();
    EXPECT_EQ(std::count_if(starts.begin(), starts.end(),
                            [](const std::string& line) {
                                return line.find("--preview") != std::string::npos;
                            }),
              1);

    // F5 in the preview opens the script anew; the keys pressed meanwhile count once it is open.
    PressOnKeyboard("F5");
    PressOnKeyboard("Right");
    PressOnKeyboard("Right");
    EXPECT_TRUE(WaitFor([&] { return Info().rfind("Frame 4 of 10", 0) == 0; }, 120)) << Info();
    EXPECT_TRUE(Boxes.empty()) << BoxText();
}

TEST_F(PreviewUnderWine, EachFrameShowsItsOwnColoursAndSavingShowsTheNewScriptAtTheSameFrame) {
    InstallAvisynth();
    const std::string path =
        tmp.Write("videos/colours.avs",
                  "BlankClip(1, 64, 48, \"RGB32\", fps=25, color=$FF8000) + "
                  "BlankClip(1, 64, 48, \"RGB32\", fps=25, color=$0080FF) + "
                  "BlankClip(1, 64, 48, \"RGB32\", fps=25, color=$20A040) + "
                  "BlankClip(1, 64, 48, \"RGB32\", fps=25, color=$FFFFFF)\r\n");
    QtPreviewWindow& preview = PressF5(path);
    EXPECT_EQ(preview.windowTitle().toStdString(), "colours.avs - Preview");
    EXPECT_EQ(Middle(), qRgb(0xFF, 0x80, 0x00));
    Press(Qt::Key_Right);
    EXPECT_EQ(Middle(), qRgb(0x00, 0x80, 0xFF));
    Press(Qt::Key_End);
    EXPECT_EQ(Info(), "Frame 3 of 4   0:00:00.120   64x48");
    EXPECT_EQ(Middle(), qRgb(0xFF, 0xFF, 0xFF));
    Press(Qt::Key_Left);
    EXPECT_EQ(Middle(), qRgb(0x20, 0xA0, 0x40));

    // The user changes the script and saves it: the preview shows it anew at frame 2.
    WriteAll(path, "BlankClip(4, 32, 16, \"RGB32\", fps=25, color=$102030)\r\n");
    window->Shell().RunAction([&](WindowModel&, Desktop& desk) { OpenWrittenScript(path, desk); });
    EXPECT_EQ(Info(), "Frame 2 of 4   0:00:00.080   32x16");
    EXPECT_EQ(Middle(), qRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(preview.Picture()->size(), QSize(32, 16));
}

TEST_F(PreviewUnderWine, AFrameAPluginFailsHangsOrCrashesIsToldInTheWindowWhichGoesOn) {
    InstallAvisynth();
    const struct {
        const char* how;
        std::string text;  // the start of what the window shows in place of frame 2
    } cases[] = {
        {"fail", "FrameTrap: frame refused, as asked"},
        {"crash", "AviSynth ended while making frame 2 (exit code 0x"},
        {"hang", "AviSynth did not make frame 2 within 10 s; it was stopped."},
    };
    const std::string plugin =
        WindowsPath(std::string(MORVEK_TEST_AVISYNTH_FOLDERS) + "avisynth-plugins/FrameTrap.dll");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string path = tmp.Write(std::string("videos/") + c.how + ".avs",
                                           "LoadPlugin(\"" + plugin +
                                               "\")\r\nBlankClip(5, 64, 48, \"RGB32\", fps=25, "
                                               "color=$FF8000).FrameTrap(2, \"" +
                                               c.how + "\")\r\n");
        PressF5(path, 10);
        Press(Qt::Key_Home);
        Press(Qt::Key_Right);
        EXPECT_EQ(Middle(), qRgb(0xFF, 0x80, 0x00));
        Press(Qt::Key_Right);
        EXPECT_EQ(Text().rfind(c.text, 0), 0u) << Text();
        EXPECT_EQ(Info(), "Frame 2 of 5   0:00:00.080   64x48");
        Press(Qt::Key_Right);
        EXPECT_EQ(Middle(), qRgb(0xFF, 0x80, 0x00)) << Text();
        EXPECT_EQ(PreviewChildren(), 1);
    }
    EXPECT_TRUE(Boxes.empty()) << BoxText();
}

}  // namespace
}  // namespace morvek::test
