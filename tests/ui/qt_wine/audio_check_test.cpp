// "Process file(s)" of the audio group in the real Qt window, with the user's AviSynth in their
// Wine prefix: the scripts on the list are checked by one 32-bit child through Wine before
// anything runs, and what AviSynth finds is shown in one box that asks about the others.
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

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
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            Boxes.push_back({box->windowTitle().toStdString(), box->text().toStdString(),
                             box->parentWidget() == window.get()});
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
    std::vector<std::string> Extracted() const {
        std::vector<std::string> files;
        for (const ToolCall& call : log.Calls()) {
            files.push_back(call.Args.at(1));
        }
        return files;
    }

    ToolLog log{tmp / "calls.log"};
    std::vector<std::string> Captions;
};

TEST_F(AudioCheckUnderWine, WhatAviSynthFindsIsListedInOneBoxAndOnlyTheOthersRunOnYes) {
    InstallAvisynth();
    InstallPlugin("HangingFluxSmooth", "FluxSmooth");
    InstallTool("fake_avs2wav", prog + "avs2wav.exe");
    WriteAll(prog + "VirtualDub.exe", "MZ");  // the audio batch's button is enabled beside it
    desktop.SetScriptOpener(MORVEK_TEST_AVISYNTH_CHILD, 15);
    window = std::make_unique<QtMainWindow>(desktop);
    desktop.SetOwner(window.get());
    window->Create();
    window->ShowPlaced();

    const std::string clip =
        "BlankClip(length=50, width=64, height=48, pixel_type=\"YUY2\", audio_rate=48000, "
        "channels=2)";
    std::string pluginPath = "Z:" + plugins + "FluxSmooth.dll";
    for (char& c : pluginPath) {
        c = c == '/' ? '\\' : c;
    }
    const std::string good1 = tmp.Write("videos/good1.avs", clip + "\r\n");
    const std::string odd = tmp.Write("videos/odd.avs", clip + "\r\nCrop(13, 0, 0, 0)\r\n");
    const std::string silent = tmp.Write("videos/silent.avs", clip + "\r\nKillAudio()\r\n");
    const std::string gone = videos + "gone.avs";
    const std::string hang = tmp.Write("videos/hang.avs", "LoadPlugin(\"" + pluginPath + "\")\r\n" +
                                                              clip + "\r\nFluxSmooth(7, 7)\r\n");
    const std::string good2 = tmp.Write("videos/good2.avs", clip + "\r\n");
    const std::vector<std::string> files{good1, odd, silent, gone, hang, good2};

    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        Boxes.clear();
        Captions.clear();
        WriteAll(starts, "");
        WriteAll(log.Path(), "");

        ProcessAudio(files, answer);

        // The check's question, and after Yes the batch's summary.
        ASSERT_EQ(Boxes.size(), answer == QMessageBox::Yes ? 2u : 1u) << Boxes.size();
        EXPECT_TRUE(Boxes[0].OwnedByWindow);
        const std::string& text = Boxes[0].Text;
        for (const std::string& part :
             {"These files cannot be processed:\n\n" + odd + "\nAviSynth cannot open it:\n",
              std::string("Mod 2"), std::string("line 2"),
              silent + "\nIt has no audio.\n\n" + gone + "\nThe file does not exist.\n\n" + hang +
                  "\nAviSynth did not answer within 15 s\n\nProcess the other 2 files?"}) {
            EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
        }
        EXPECT_EQ(text.find(good1), std::string::npos) << text;
        // One Wine start for the list, and one more for the script after the one that hung.
        EXPECT_EQ(ListStarts(), 2u) << ReadAll(starts);
        EXPECT_TRUE(std::any_of(Captions.begin(), Captions.end(), [](const std::string& c) {
            return c.find(" - Audio 1/5: checking good1.avs") != std::string::npos;
        }));
        if (answer == QMessageBox::Yes) {
            EXPECT_EQ(Extracted(), (std::vector<std::string>{good1, good2}));
        } else {
            EXPECT_TRUE(log.Calls().empty());
        }
        EXPECT_EQ(Caption(), "Morvek V4.1");
    }
}

}  // namespace
}  // namespace morvek::test
