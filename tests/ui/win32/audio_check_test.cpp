// "Process file(s)" of the audio group in the real window with the user's AviSynth installed: the
// scripts on the list are checked by one child (morvek.exe itself) before anything runs, and what
// AviSynth finds is shown in one box that asks about the others.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_check_list.h"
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
    OpenWindow(5);
    const AudioCheckList list(tmp, videos, plugins + "FluxSmooth.dll");
    std::string lines;
    for (const std::string& file : list.Files()) {
        lines += file + "\r\n";
    }
    ::SetWindowTextA(Control("Memo5"), lines.c_str());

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
        for (const std::string& part : list.BoxParts(5)) {
            EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
        }
        EXPECT_EQ(AudioCheckList::Extracted(log),
                  answer == IDYES ? (std::vector<std::string>{list.Good1, list.Good2})
                                  : std::vector<std::string>{});
        EXPECT_EQ(Caption(), "Morvek V4.1");
    }
}

}  // namespace
}  // namespace morvek::test

#endif
