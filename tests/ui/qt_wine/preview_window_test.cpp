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
#include "ui/qt/preview_slider.h"
#include "ui/qt/preview_window.h"
#include "uncompressed_avi.h"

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
            OpenWindow(limitSeconds);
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
    // The frame of ColouredAvi whose colour `pixel` is, or -1.
    static int FrameOfColour(QRgb pixel) {
        for (int frame = 0; frame < 216; ++frame) {
            const Bgr colour = FrameColour(frame);
            if (std::abs(qBlue(pixel) - colour.Blue) <= 8 &&
                std::abs(qGreen(pixel) - colour.Green) <= 8 &&
                std::abs(qRed(pixel) - colour.Red) <= 8) {
                return frame;
            }
        }
        return -1;
    }
    int FrameShown() const { return FrameOfColour(Middle()); }
    // The frames of the cut view, as the window draws them.
    std::vector<int> CutViewFrames() const {
        PreviewPicture& picture = *desktop.Preview()->Picture();
        const QImage shot = picture.grab().toImage();
        std::vector<int> frames;
        for (size_t i = 0; i < picture.Frames().size(); ++i) {
            frames.push_back(FrameOfColour(shot.pixel(picture.FrameRect(i).center())));
        }
        return frames;
    }
    std::vector<std::string> CutViewLabels() const {
        std::vector<std::string> labels;
        for (const PictureFrame& frame : desktop.Preview()->Picture()->Frames()) {
            labels.push_back(frame.Label.toStdString() + (frame.Dropped ? " (marked)" : ""));
        }
        return labels;
    }
    // Saves what the screen shows, for a person to look at, when MORVEK_SCREENSHOTS names a
    // folder.
    static void Screenshot(const char* name) {
        if (const char* folder = std::getenv("MORVEK_SCREENSHOTS")) {
            QTest::qWait(300);
            std::system((std::string("import -window root '") + folder + "/" + name +
                         ".png' >/dev/null 2>&1")
                            .c_str());
        }
    }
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
    // The job's one range, AddRange(2,5), keeps source frames 2 to 6.
    EXPECT_EQ(Info(), "Frame 0 of 5   0:00:00.000   700x560   source frame 2 of movie.avi");
    EXPECT_EQ(Middle(), qRgb(0, 0, 0));  // the source's frames are black
    Press(Qt::Key_End);
    EXPECT_EQ(Info(), "Frame 4 of 5   0:00:00.160   700x560   source frame 6 of movie.avi");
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
    OpenWindow(60);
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

// A job of three ranges over two sources whose every frame has its own colour: the cuts, the
// source view and the cut view show the frames they name, through the user's AviSynth.
TEST_F(PreviewUnderWine, CutsTheSourceAndTheCutViewShowTheFramesTheyName) {
    if (!Installed("xdotool") || !Installed("openbox")) {
        GTEST_SKIP() << "xdotool and openbox (Debian packages xdotool, openbox) press the keys "
                        "as a user does, in a desktop with a window manager";
    }
    InstallAvisynth();
    const WindowManager manager;
    // Joined, the sources' frames 0-39 are a.avi's, 40-79 b.avi's.
    const std::string a = tmp.Write("videos/a.avi", ColouredAvi(64, 48, 40, 0));
    const std::string b = tmp.Write("videos/b.avi", ColouredAvi(64, 48, 40, 40));
    // Script frames 0-9 show source frames 5-14, 10-24 show 30-44, 25-29 show 60-64. The
    // sources are named as Morvek names them here, so the info line names their files too.
    const std::string path =
        tmp.Write("videos/cuts.avs", "AVISource(\"" + a + "\")+AVISource(\"" + b +
                                         "\")\r\nTrim(5,14)+Trim(30,44)+Trim(60,64)\r\n");
    QtPreviewWindow& preview = PressF5(path);
    ASSERT_EQ(FrameShown(), 5) << Text();
    EXPECT_EQ(preview.Slider()->Cuts(), (std::vector<int64_t>{10, 25}));
    Screenshot("cuts-marks");

    // The first steps on the keyboard, as the user presses them.
    preview.activateWindow();
    ASSERT_TRUE(
        WaitFor([&] { return QGuiApplication::focusWindow() == preview.windowHandle(); }, 10));
    PressOnKeyboard("ctrl+Right");
    ASSERT_TRUE(WaitFor([&] { return preview.Controller().Frame() == 10; }, 60)) << Info();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int sourceFrame;
        std::string info;  // how the info line ends
    } steps[] = {
        {Qt::Key_Right, Qt::ControlModifier, 60, "source frame 20 of b.avi   cut 2 of 2"},
        {Qt::Key_Right, Qt::ControlModifier, 64, "source frame 24 of b.avi"},
        {Qt::Key_Left, Qt::ControlModifier, 60, "source frame 20 of b.avi   cut 2 of 2"},
        {Qt::Key_Left, Qt::ControlModifier, 30, "source frame 30 of a.avi   cut 1 of 2"},
        {Qt::Key_Left, Qt::NoModifier, 14, "source frame 14 of a.avi"},
        {Qt::Key_Left, Qt::ControlModifier, 5, "source frame 5 of a.avi"},
    };
    EXPECT_EQ(FrameShown(), 30);
    EXPECT_TRUE(Info().ends_with("source frame 30 of a.avi   cut 1 of 2")) << Info();
    for (const auto& step : steps) {
        QTest::keyClick(&preview, step.key, step.modifiers);
        EXPECT_EQ(FrameShown(), step.sourceFrame) << Info();
        EXPECT_TRUE(Info().ends_with(step.info)) << Info();
    }

    // Tab: from script frame 12 to source frame 32, and about the source.
    preview.Controller().GoTo(12);
    PressOnKeyboard("Tab");
    ASSERT_TRUE(WaitFor(
        [&] {
            return preview.Controller().SourceViewShown() && preview.Controller().Frame() == 32;
        },
        60))
        << Info() << Text();
    EXPECT_EQ(FrameShown(), 32);
    EXPECT_EQ(preview.windowTitle().toStdString(), "cuts.avs - Preview (source)");
    EXPECT_EQ(preview.Slider()->maximum(), 79);
    EXPECT_EQ(preview.Slider()->Kept(), (std::vector<KeptRange>{{5, 14}, {30, 44}, {60, 64}}));
    EXPECT_TRUE(Info().ends_with("source   source frame 32 of a.avi   kept")) << Info();
    QTest::keyClick(&preview, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(FrameShown(), 44);
    Press(Qt::Key_Right);
    EXPECT_EQ(FrameShown(), 45);
    EXPECT_TRUE(Info().ends_with("source frame 5 of b.avi   dropped")) << Info();
    Screenshot("cuts-source");
    // A dropped frame: back to the first kept one after it.
    Press(Qt::Key_Tab);
    EXPECT_FALSE(preview.Controller().SourceViewShown());
    EXPECT_EQ(preview.Controller().Frame(), 25);
    EXPECT_EQ(FrameShown(), 60);
    EXPECT_EQ(preview.windowTitle().toStdString(), "cuts.avs - Preview");

    // C: the cut nearest frame 12 (cut 1, at 10), through the sources' child.
    preview.Controller().GoTo(12);
    Press(Qt::Key_C);
    EXPECT_TRUE(preview.Controller().CutViewShown());
    EXPECT_EQ(CutViewFrames(), (std::vector<int>{13, 14, 15, 29, 30, 31}));
    EXPECT_EQ(CutViewLabels(),
              (std::vector<std::string>{"source frame 13 of a.avi", "source frame 14 of a.avi",
                                        "dropped frame 15 of a.avi (marked)",
                                        "dropped frame 29 of a.avi (marked)",
                                        "source frame 30 of a.avi", "source frame 31 of a.avi"}));
    EXPECT_EQ(preview.windowTitle().toStdString(), "cuts.avs - Preview (cut 1 of 2)");
    Screenshot("cuts-cut-view");
    QTest::keyClick(&preview, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(CutViewFrames(), (std::vector<int>{43, 44, 45, 59, 60, 61}));
    // Esc leaves the cut view, at the cut it ended on; a second one closes the window.
    PressOnKeyboard("Escape");
    ASSERT_TRUE(WaitFor([&] { return !preview.Controller().CutViewShown(); }, 10));
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.Controller().Frame(), 25);
    EXPECT_EQ(FrameShown(), 60);
    EXPECT_EQ(PreviewChildren(), 2);
    preview.close();
    EXPECT_EQ(PreviewChildren(), 0);
    EXPECT_TRUE(Boxes.empty()) << BoxText();
}

}  // namespace
}  // namespace morvek::test
