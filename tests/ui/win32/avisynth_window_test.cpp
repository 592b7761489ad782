// Save in the real window with the user's AviSynth installed: the AviSynth+ core built as a
// Windows DLL opens the script in the child process (morvek.exe itself), with stand-in plugins and
// uncompressed AVI files that Video for Windows reads without a codec.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avisynth_window.h"
#include "ui/win32/control_values.h"

namespace morvek::test {
namespace {

#ifdef MORVEK_TEST_AVISYNTH_FOLDERS

// Each kind of AviSynth.dll this build can load, by the folder it is installed in. The 32-bit
// core is built as the official builds are (__stdcall, undecorated names); stand-ins in front of
// it export the same functions as GCC builds do (__cdecl) and as 2.5 does (decorated only).
struct AvisynthKind {
    const char* Name;
    const char* Folder;
};
#ifdef MORVEK_TEST_AVISYNTH_CONVENTIONS
constexpr AvisynthKind kAvisynthKinds[] = {{"StdcallUndecorated", "avisynth"},
                                           {"CdeclUndecorated", "avisynth-cdecl"},
                                           {"StdcallDecoratedOnly", "avisynth-decorated"}};
#else
constexpr AvisynthKind kAvisynthKinds[] = {{"Core", "avisynth"}};
#endif

class EachAvisynth : public AvisynthWindow, public ::testing::WithParamInterface<AvisynthKind> {
  protected:
    void InstallAvisynth() { AvisynthWindow::InstallAvisynth(GetParam().Folder); }
};
INSTANTIATE_TEST_SUITE_P(Kinds, EachAvisynth, ::testing::ValuesIn(kAvisynthKinds),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_P(EachAvisynth, TheWorkedExampleOpensAndTheCaptionSaysWhatAviSynthMadeOfIt) {
    InstallAvisynth();
    InstallPlugin("Decomb", "Decomb");
    InstallPlugin("FluxSmooth", "FluxSmooth");
    SaveWorkedExample(false);
    EXPECT_NE(Script().find("Trim(2,6)\r\n"), std::string::npos) << Script();
    EXPECT_NE(Script().find("Crop(13,8,700,560)\r\n"), std::string::npos) << Script();
    EXPECT_TRUE(dialogs.MessageBoxes.empty())
        << (dialogs.MessageBoxes.empty() ? "" : dialogs.MessageBoxes[0].Text);
    EXPECT_EQ(
        Caption(),
        "Morvek V4.1 - movie.AVS: 5 frames (0:00), 700x560 RGB24, 25 fps, no audio - F5: preview");
    // The note stays until the next action.
    Click("Button1");  // Clear
    EXPECT_EQ(Caption(), "Morvek V4.1");
}

TEST_P(EachAvisynth, ScriptsAviSynthRefusesShowItsErrorInOneBoxAndStayWritten) {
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(plugins + "FluxSmooth.dll");
        InstallAvisynth();
        InstallPlugin("Decomb", "Decomb");
        if (*c.fluxSmooth != '\0') {
            InstallPlugin(c.fluxSmooth, "FluxSmooth");
        }
        dialogs.MessageBoxes.clear();
        SaveWorkedExample(c.yuy2, 30, c.left);
        ASSERT_EQ(dialogs.MessageBoxes.size(), 1u) << Script();
        const std::string& text = dialogs.MessageBoxes[0].Text;
        EXPECT_EQ(dialogs.MessageBoxes[0].Caption, "Morvek");
        EXPECT_EQ(dialogs.MessageBoxes[0].Owner, window->Handle());
        EXPECT_EQ(text.rfind("AviSynth cannot open " + script + ":\n\n", 0), 0u) << text;
        for (const std::string& part : c.expected) {
            EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
        }
        EXPECT_EQ(Caption(), "Morvek V4.1");
        window.reset();
    }
}

// While AviSynth is asked, a timer of the window's thread runs and clicks on Clear arrive.
int ticksWhileBusy;
std::unique_ptr<MainWindow>* watched;
void CALLBACK ClickClearWhileBusy(HWND, UINT, UINT_PTR, DWORD) {
    if (watched != nullptr && *watched != nullptr && (*watched)->Busy()) {
        ++ticksWhileBusy;
        HWND clear = (*watched)->Control("Button1");
        ::PostMessageA(clear, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        ::PostMessageA(clear, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }
}

TEST_P(EachAvisynth, APluginThatNeverReturnsIsStoppedAtTheLimitWhileTheWindowKeepsGoing) {
    InstallAvisynth();
    InstallPlugin("Decomb", "Decomb");
    InstallPlugin("HangingFluxSmooth", "FluxSmooth");
    ticksWhileBusy = 0;
    watched = &window;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, ClickClearWhileBusy);
    SaveWorkedExample(false, 3);
    ::KillTimer(nullptr, timer);
    watched = nullptr;

    EXPECT_GT(ticksWhileBusy, 5);
    // The clicks made while it waited were dropped: the source list is as it was.
    EXPECT_EQ(WindowText(Control("Memo1")), videos + "movie.avi");
    ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
    EXPECT_EQ(dialogs.MessageBoxes[0].Text, script + ":\n\nAviSynth did not answer within 3 s");
    EXPECT_TRUE(Exists(script));
    EXPECT_EQ(Caption(), "Morvek V4.1");
}

TEST_P(EachAvisynth, APluginThatCrashesTakesOnlyTheChildWithIt) {
    InstallAvisynth();
    InstallPlugin("Decomb", "Decomb");
    InstallPlugin("CrashingFluxSmooth", "FluxSmooth");
    SaveWorkedExample(false, 10);
    ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
    // The plugin's access violation. 32-bit Wine under qemu's user-mode emulation reports every
    // access violation as an illegal instruction (a program that only writes to a page it may not
    // write ends with 0xC000001D there).
    const std::string ended = script + ":\n\nAviSynth ended without an answer (exit code ";
    const std::string& text = dialogs.MessageBoxes[0].Text;
    EXPECT_TRUE(text == ended + "0xC0000005)" ||
                (sizeof(void*) == 4 && text == ended + "0xC000001D)"))
        << text;
    EXPECT_TRUE(::IsWindow(window->Handle()));
}

TEST_F(AvisynthWindow, PluginsFindTheX87UnitAtThePrecisionOfMsvcPrograms) {
    if (sizeof(void*) == 8) {
        GTEST_SKIP() << "64-bit plugins compute in SSE registers, not with the x87 unit";
    }
    InstallAvisynth();
    InstallPlugin("Decomb", "Decomb");
    InstallPlugin("X87FluxSmooth", "FluxSmooth");
    SaveWorkedExample(false);
    EXPECT_TRUE(dialogs.MessageBoxes.empty())
        << (dialogs.MessageBoxes.empty() ? "" : dialogs.MessageBoxes[0].Text);
    EXPECT_EQ(
        Caption(),
        "Morvek V4.1 - movie.AVS: 5 frames (0:00), 700x560 RGB24, 25 fps, no audio - F5: preview");
}

TEST_F(AvisynthWindow, WithoutAviSynthSaveChangesNothing) {
    InstallPlugin("Decomb", "Decomb");
    InstallPlugin("FluxSmooth", "FluxSmooth");
    SaveWorkedExample(false);
    EXPECT_TRUE(dialogs.MessageBoxes.empty());
    EXPECT_EQ(Caption(), "Morvek V4.1");
}

#else

TEST(AvisynthWindow, NeedsTheAviSynthCore) {
    GTEST_SKIP()
        << "No AviSynth.dll built for this build (./run test builds it into build/avisynth)";
}

#endif

}  // namespace
}  // namespace morvek::test
