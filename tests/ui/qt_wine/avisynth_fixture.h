#pragma once

// The real Qt window on an X display, with the user's AviSynth in their Wine prefix: the
// AviSynth+ core built as a 32-bit Windows DLL in the prefix's system folder, asked through the
// 32-bit child under Wine, with stand-in plugins and uncompressed AVI files that Video for Windows
// reads without a codec. Wine comes from PATH, the prefix from WINEPREFIX (a prefix of the
// build's, made by cmake/wine-run).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runner/wine.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "ui/qt/main_window.h"
#include "ui/qt/qt_desktop.h"
#include "uncompressed_avi.h"

namespace morvek::test {

// "Z:\tmp\...": the path as a Windows program under Wine opens it.
inline std::string WindowsPath(std::string path) {
    for (char& c : path) {
        c = c == '/' ? '\\' : c;
    }
    return "Z:" + path;
}

// The program's own Desktop, with the test's program folder and the files a user would choose.
class ProgramDesktop : public QtDesktop {
  public:
    explicit ProgramDesktop(std::string folder) : folder_(std::move(folder)) {}
    std::string ProgramFolder() override { return folder_; }
    std::optional<std::vector<std::string>> ShowOpenDialog(const OpenDialog&) override {
        if (chosen_.empty()) {
            return std::nullopt;
        }
        std::vector<std::string> files{chosen_.front()};
        chosen_.pop_front();
        return files;
    }
    void Choose(const std::string& file) { chosen_.push_back(file); }

  private:
    std::string folder_;
    std::deque<std::string> chosen_;
};

struct Box {
    std::string Caption, Text;
    bool OwnedByWindow = false;
};

class AvisynthUnderWine : public ::testing::Test {
  protected:
    AvisynthUnderWine() {
        WriteAll(prog + "Morvek.ini", "[Common]\r\nVidPath=" + videos +
                                          "\r\n[Fading]\r\nIOFade=50\r\nXFade=25\r\n"
                                          "[Denoise]\r\nValue=0\r\n");
        // Wine as the user has it, behind a stand-in that notes each start.
        const std::optional<std::string> wine = FindWineLoader();
        EXPECT_TRUE(wine) << "Wine is not on PATH";
        const std::string shim =
            tmp.Write("bin/wine", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + starts + "'\nexec '" +
                                      wine.value_or("wine") + "' \"$@\"\n");
        ::chmod(shim.c_str(), 0755);
        const char* path = std::getenv("PATH");
        path_.emplace("PATH", tmp / "bin" + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
        const char* prefix = std::getenv("WINEPREFIX");
        EXPECT_NE(prefix, nullptr) << "no WINEPREFIX: run through cmake/wine-run";
        system32 = std::string(prefix != nullptr ? prefix : "") + "/drive_c/windows/syswow64/";
        RemoveAvisynth();
    }
    ~AvisynthUnderWine() override {
        window.reset();
        RemoveAvisynth();
    }

    // The user's AviSynth, installed where its installer puts it for 32-bit programs: one of the
    // folders the build made, each a kind of AviSynth.dll with what it needs beside it.
    void InstallAvisynth(const char* folder = "avisynth") {
        RemoveAvisynth();
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::string(MORVEK_TEST_AVISYNTH_FOLDERS) + folder)) {
            // A new file, never written through: the prefix's own files are shared with the
            // prefix the others are copied from (cmake/wine-run).
            const std::string installed = system32 + entry.path().filename().string();
            std::filesystem::remove(installed);
            std::filesystem::copy_file(entry.path(), installed);
            installed_.push_back(installed);
        }
    }
    void RemoveAvisynth() {
        for (const std::string& file : installed_) {
            std::filesystem::remove(file);
        }
        installed_.clear();
        for (const char* name : {"AviSynth.dll", "AvsCore.dll"}) {
            std::filesystem::remove(system32 + name);
        }
    }
    // A stand-in plugin in the program's Plugins folder under the name the scripts load.
    void InstallPlugin(const std::string& standIn, const std::string& name) {
        std::filesystem::copy_file(
            std::string(MORVEK_TEST_AVISYNTH_FOLDERS) + "avisynth-plugins/" + standIn + ".dll",
            plugins + name + ".dll", std::filesystem::copy_options::overwrite_existing);
    }

    // The worked example through the window: the source, the job with its range and clipping,
    // FieldDeinterlace, low denoise and cropping; then what the user types, and Save. Boxes the
    // window shows meanwhile are noted and closed as a user would.
    void SaveWorkedExample(bool yuy2, int limitSeconds = 30, const char* left = nullptr) {
        const std::string source =
            tmp.Write("videos/movie.avi", UncompressedAvi(720, 576, 10, yuy2));
        const std::string job =
            tmp.Write("job.vcf",
                      "VirtualDub.subset.AddRange(2,5);\r\n"
                      "VirtualDub.video.filters.instance[0].SetClipping(10,8,7,8);\r\n");
        OpenWindow(limitSeconds);
        desktop.Choose(source);
        Click("Button2");
        desktop.Choose(job);
        Click("Button3");
        Get<QComboBox>("ComboBox4")->setCurrentIndex(1);  // FieldDeinterlace
        Get<QComboBox>("ComboBox1")->setCurrentIndex(1);  // Low denoise
        Click("CheckBox1");                               // Use cropping
        if (left != nullptr) {
            Get<QLineEdit>("Edit5")->setText(left);
        }
        CloseBoxesAsTheyCome();
        Click("Button4");
        ASSERT_TRUE(Exists(script));
    }

    // The main window, shown, asking AviSynth through the child, which has `limitSeconds` to
    // answer.
    void OpenWindow(int limitSeconds) {
        desktop.SetScriptOpener(MORVEK_TEST_AVISYNTH_CHILD, limitSeconds);
        window = std::make_unique<QtMainWindow>(desktop);
        desktop.SetOwner(window.get());
        window->Create();
        window->ShowPlaced();
    }

    template <class W>
    W* Get(const char* name) const {
        auto* widget = qobject_cast<W*>(window->Control(QString::fromLatin1(name)));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Click(const char* name) const {
        auto* button = Get<QAbstractButton>(name);
        if (button != nullptr) {
            button->click();
        }
    }
    // Every message box, noted and closed with its OK button from inside its own event loop.
    void CloseBoxesAsTheyCome() {
        auto* timer = new QTimer(window.get());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, window.get(), [this] {
            if (QMessageBox* box = NoteBox()) {
                box->button(QMessageBox::Ok)->click();
            }
        });
        timer->start();
    }
    // The message box shown now, noted in Boxes; nothing when none is.
    QMessageBox* NoteBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr) {
            Boxes.push_back({box->windowTitle().toStdString(), box->text().toStdString(),
                             box->parentWidget() == window.get()});
        }
        return box;
    }
    std::string Caption() const { return window->windowTitle().toStdString(); }
    std::string Script() const { return ReadAll(script); }
    std::string BoxText() const { return Boxes.empty() ? "" : Boxes[0].Text; }
    std::vector<std::string> WineStarts() const {
        std::vector<std::string> lines;
        std::string all = Exists(starts) ? ReadAll(starts) : "";
        for (size_t start = 0; start < all.size();) {
            const size_t end = all.find('\n', start);
            lines.push_back(all.substr(start, end - start));
            start = end == std::string::npos ? all.size() : end + 1;
        }
        return lines;
    }

    TempDir tmp;
    std::string prog = tmp.Path() + "/";
    std::string videos = tmp.MakeDir("videos") + "/";
    std::string plugins = tmp.MakeDir("Plugins") + "/";
    std::string script = videos + "movie.AVS";
    std::string starts = tmp / "wine-starts";
    std::string system32;
    ProgramDesktop desktop{prog};
    std::unique_ptr<QtMainWindow> window;
    std::vector<Box> Boxes;

  private:
    std::optional<ScopedEnv> path_;
    std::vector<std::string> installed_;
};

}  // namespace morvek::test
