// "Process file(s)" of the audio group in the real Qt window, with the user's AviSynth in their
// Wine prefix: the scripts on the list are checked by one 32-bit child through Wine before
// anything runs, and what AviSynth finds is shown in one box that asks about the others.
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include "audio_check_list.h"
#include "avisynth_fixture.h"
#include "tool_calls.h"

namespace morvek::test {
namespace {

class AudioCheckUnderWine : public AvisynthUnderWine {
  protected:
    // Lists `files` in the audio group and clicks "Process file(s)"; the box that comes is noted
    // and answered with `answer`, and the captions shown while AviSynth is asked are kept.
    void ProcessAudio(const std::vector<std::string>& files, QMessageBox::StandardButton answer) {
        std::string lines;
        for (const std::string& file : files) {
            lines += file + "\n";
        }
        Get<QPlainTextEdit>("Memo5")->setPlainText(QString::fromStdString(lines));
        QTimer watcher;
        watcher.setInterval(20);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (window->Busy()) {
                Captions.push_back(Caption());
            }
            QMessageBox* box = NoteBox();
            if (box == nullptr) {
                return;
            }
            QAbstractButton* button = box->button(answer);
            (button != nullptr ? button : box->button(QMessageBox::Ok))->click();
        });
        watcher.start();
        Click("Button8");
        watcher.stop();
    }
    size_t ListStarts() const {
        size_t starts = 0;
        for (const std::string& start : WineStarts()) {
            starts += start.find(" --open-scripts - -") != std::string::npos ? 1 : 0;
        }
        return starts;
    }

    ToolLog log{tmp / "calls.log"};
    std::vector<std::string> Captions;
};

TEST_F(AudioCheckUnderWine, WhatAviSynthFindsIsListedInOneBoxAndOnlyTheOthersRunOnYes) {
    InstallAvisynth();
    InstallPlugin("HangingFluxSmooth", "FluxSmooth");
    InstallTool("fake_avs2wav", prog + "avs2wav.exe");
    WriteAll(prog + "VirtualDub.exe", "MZ");  // the audio batch's button is enabled beside it
    OpenWindow(15);
    const AudioCheckList list(tmp, videos, WindowsPath(plugins + "FluxSmooth.dll"));

    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        Boxes.clear();
        Captions.clear();
        WriteAll(starts, "");
        WriteAll(log.Path(), "");

        ProcessAudio(list.Files(), answer);

        // The check's question, and after Yes the batch's summary.
        ASSERT_EQ(Boxes.size(), answer == QMessageBox::Yes ? 2u : 1u) << Boxes.size();
        EXPECT_TRUE(Boxes[0].OwnedByWindow);
        const std::string& text = Boxes[0].Text;
        for (const std::string& part : list.BoxParts(15)) {
            EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
        }
        EXPECT_EQ(text.find(list.Good1), std::string::npos) << text;
        // One Wine start for the list, and one more for the script after the one that hung.
        EXPECT_EQ(ListStarts(), 2u) << ReadAll(starts);
        EXPECT_TRUE(std::any_of(Captions.begin(), Captions.end(), [](const std::string& c) {
            return c.find(" - Audio 1/5: checking good1.avs") != std::string::npos;
        }));
        if (answer == QMessageBox::Yes) {
            EXPECT_EQ(AudioCheckList::Extracted(log),
                      (std::vector<std::string>{list.Good1, list.Good2}));
        } else {
            EXPECT_TRUE(log.Calls().empty());
        }
        EXPECT_EQ(Caption(), "Morvek V4.1");
    }
}

}  // namespace
}  // namespace morvek::test
