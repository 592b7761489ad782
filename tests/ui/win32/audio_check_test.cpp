// "Process file(s)" of the audio group in the real window with the user's AviSynth installed: the
// scripts on the list are checked by one child (morvek.exe itself) before anything runs, and what
// AviSynth finds is shown in one box that asks about the others.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avisynth_window.h"
#include "tool_calls.h"
#include "ui/win32/control_values.h"

#ifdef MORVEK_TEST_AVISYNTH_FOLDERS

namespace morvek::test {
namespace {

TEST_F(AvisynthWindow, TheAudioBatchListsWhatAviSynthFindsInOneBoxAndRunsOnlyTheOthersOnYes) {
    InstallAvisynth();
    InstallPlugin("HangingFluxSmooth", "FluxSmooth");
    InstallTool("fake_avs2wav", prog + "avs2wav.exe");
    WriteAll(prog + "VirtualDub.exe", "MZ");  // the audio batch's button is enabled beside it
    const ToolLog log(tmp / "calls.log");
    desktop.SetScriptOpener(Backslashed(MORVEK_TEST_PROGRAM), 5);
    window = std::make_unique<MainWindow>(desktop, 96);
    desktop.SetOwner(window.get());
    window->Create();
    window->ShowPlaced();

    const std::string clip =
        "BlankClip(length=50, width=64, height=48, pixel_type=\"YUY2\", audio_rate=48000, "
        "channels=2)";
    const std::string good1 = tmp.Write("videos/good1.avs", clip + "\r\n");
    const std::string odd = tmp.Write("videos/odd.avs", clip + "\r\nCrop(13, 0, 0, 0)\r\n");
    const std::string silent = tmp.Write("videos/silent.avs", clip + "\r\nKillAudio()\r\n");
    const std::string gone = videos + "gone.avs";
    const std::string hang =
        tmp.Write("videos/hang.avs", "LoadPlugin(\"" + plugins + "FluxSmooth.dll\")\r\n" + clip +
                                         "\r\nFluxSmooth(7, 7)\r\n");
    const std::string good2 = tmp.Write("videos/good2.avs", clip + "\r\n");
    ::SetWindowTextA(Control("Memo5"), (good1 + "\r\n" + odd + "\r\n" + silent + "\r\n" + gone +
                                        "\r\n" + hang + "\r\n" + good2 + "\r\n")
                                           .c_str());

    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        dialogs.MessageBoxes.clear();
        dialogs.Press(answer);
        WriteAll(log.Path(), "");

        Click("Button8");

        // The check's question, and after Yes the batch's summary.
        ASSERT_EQ(dialogs.MessageBoxes.size(), answer == IDYES ? 2u : 1u);
        EXPECT_EQ(dialogs.MessageBoxes[0].Owner, window->Handle());
        const std::string& text = dialogs.MessageBoxes[0].Text;
        for (const std::string& part :
             {"These files cannot be processed:\n\n" + odd + "\nAviSynth cannot open it:\n",
              std::string("Mod 2"), std::string("line 2"),
              silent + "\nIt has no audio.\n\n" + gone + "\nThe file does not exist.\n\n" + hang +
                  "\nAviSynth did not answer within 5 s\n\nProcess the other 2 files?"}) {
            EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
        }
        std::vector<std::string> extracted;
        for (const ToolCall& call : log.Calls()) {
            extracted.push_back(call.Args.at(1));
        }
        EXPECT_EQ(extracted, answer == IDYES ? (std::vector<std::string>{good1, good2})
                                             : std::vector<std::string>{});
        EXPECT_EQ(Caption(), "Morvek V4.1");
    }
}

}  // namespace
}  // namespace morvek::test

#endif
