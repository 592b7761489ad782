// Save in the real Qt window on an X display, with the user's AviSynth in their Wine prefix: the
// AviSynth+ core built as a 32-bit Windows DLL in the prefix's system folder, opened by the 32-bit
// child through Wine, with stand-in plugins and uncompressed AVI files that Video for Windows
// reads without a codec. Wine comes from PATH, the prefix from WINEPREFIX (a prefix of the
// build's, made by cmake/wine-run).
#include "avisynth_fixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <filesystem>

namespace morvek::test {
namespace {

namespace fs = std::filesystem;

// Each kind of 32-bit AviSynth.dll: the core as the official builds are (__stdcall, undecorated
// names), and stand-ins in front of it that export the same functions as GCC builds do (__cdecl)
// and as 2.5 does (decorated only).
struct AvisynthKind {
    const char* Name;
    const char* Folder;
};
constexpr AvisynthKind kAvisynthKinds[] = {{"StdcallUndecorated", "avisynth"},
                                           {"CdeclUndecorated", "avisynth-cdecl"},
                                           {"StdcallDecoratedOnly", "avisynth-decorated"}};

class EachAvisynth : public AvisynthUnderWine,
                     public ::testing::WithParamInterface<AvisynthKind> {};
INSTANTIATE_TEST_SUITE_P(Kinds, EachAvisynth, ::testing::ValuesIn(kAvisynthKinds),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_P(EachAvisynth, TheWorkedExampleOpensAndTheCaptionSaysWhatAviSynthMadeOfIt) {
    InstallAvisynth(GetParam().Folder);
    InstallPlugin("Decomb", "Decomb");
    InstallPlugin("FluxSmooth", "FluxSmooth");
    SaveWorkedExample(false);
    EXPECT_NE(Script().find("Crop(13,8,700,560)\r\n"), std::string::npos) << Script();
    EXPECT_TRUE(Boxes.empty()) << BoxText();
    EXPECT_EQ(
        Caption(),
        "Morvek V4.1 - movie.AVS: 5 frames (0:00), 700x560 RGB24, 25 fps, no audio - F5: preview");
    // The child got the script as Wine shows it.
    ASSERT_EQ(WineStarts().size(), 1u);
    EXPECT_EQ(WineStarts()[0],
              std::string(MORVEK_TEST_AVISYNTH_CHILD) + " --open-script - " + WindowsPath(script));
    // The note stays until the next action.
    Click("Button1");  // Clear
    EXPECT_EQ(Caption(), "Morvek V4.1");
}

TEST_F(AvisynthUnderWine, ScriptsAviSynthRefusesShowItsErrorInOneBoxAndStayWritten) {
    const struct {
        const char* name;
        bool yuy2;
        const char* left;        // typed over the job's clipping
        const char* fluxSmooth;  // the stand-in installed as FluxSmooth.dll; none when empty
        std::vector<std::string> expected;  // parts of the message
    } cases[] = {
        {"odd crop on YUY2", true, "13", "FluxSmooth", {"Crop", "Mod 2", "line 7"}},
        {"plugin missing", false, nullptr, "", {"FluxSmooth.dll", "line 5"}},
    };
    InstallAvisynth();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(plugins + "FluxSmooth.dll");
        InstallPlugin("Decomb", "Decomb");
        if (*c.fluxSmooth != '\0') {
            InstallPlugin(c.fluxSmooth, "FluxSmooth");
        }
        Boxes.clear();
        SaveWorkedExample(c.yuy2, 30, c.left);
        ASSERT_EQ(Boxes.size(), 1u) << Script();
        EXPECT_EQ(Boxes[0].Caption, "Morvek");
        EXPECT_TRUE(Boxes[0].OwnedByWindow);
        EXPECT_EQ(Boxes[0].Text.rfind("AviSynth cannot open " + script + ":\n\n", 0), 0u)
            << Boxes[0].Text;
        for (const std::string& part : c.expected) {
            EXPECT_NE(Boxes[0].Text.find(part), std::string::npos) << part << " in " << BoxText();
        }
        EXPECT_EQ(Caption(), "Morvek V4.1");
        window.reset();
    }
}

TEST_F(AvisynthUnderWine, APluginThatNeverReturnsIsStoppedAtTheLimitWhileTheWindowKeepsGoing) {
    InstallAvisynth();
    InstallPlugin("Decomb", "Decomb");
    InstallPlugin("HangingFluxSmooth", "FluxSmooth");
    // While AviSynth is asked, the window's timers run and clicks on Clear arrive.
    int ticksWhileBusy = 0;
    QTimer clicker;
    clicker.setInterval(100);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (window != nullptr && window->Busy()) {
            ++ticksWhileBusy;
            Click("Button1");
        }
    });
    clicker.start();
    SaveWorkedExample(false, 15);
    clicker.stop();

    EXPECT_GT(ticksWhileBusy, 5);
    // The clicks made while it waited were dropped: the source list is as it was.
    EXPECT_EQ(Get<QPlainTextEdit>("Memo1")->toPlainText().toStdString(), videos + "movie.avi");
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, script + ":\n\nAviSynth did not answer within 15 s");
    EXPECT_TRUE(Exists(script));
    EXPECT_EQ(Caption(), "Morvek V4.1");
}

TEST_F(AvisynthUnderWine, APluginThatCrashesTakesOnlyTheChildWithIt) {
    InstallAvisynth();
    InstallPlugin("Decomb", "Decomb");
    InstallPlugin("CrashingFluxSmooth", "FluxSmooth");
    SaveWorkedExample(false);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text.rfind(script + ":\n\nAviSynth ended without an answer (exit code ", 0),
              0u)
        << Boxes[0].Text;
    EXPECT_TRUE(window->isVisible());
}

TEST_F(AvisynthUnderWine, WithoutAviSynthInThePrefixOrWithoutWineNothingHappens) {
    InstallPlugin("Decomb", "Decomb");
    InstallPlugin("FluxSmooth", "FluxSmooth");
    SaveWorkedExample(false);
    EXPECT_TRUE(Boxes.empty()) << BoxText();
    EXPECT_EQ(Caption(), "Morvek V4.1");
    window.reset();

    InstallAvisynth();
    {
        const ScopedEnv noWine("PATH", tmp / "videos");
        SaveWorkedExample(false);
    }
    EXPECT_TRUE(Boxes.empty()) << BoxText();
    EXPECT_EQ(Caption(), "Morvek V4.1");
    EXPECT_TRUE(WineStarts().empty());
}

}  // namespace
}  // namespace morvek::test
