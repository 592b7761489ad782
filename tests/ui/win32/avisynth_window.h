#pragma once

// The window with the user's AviSynth installed: the AviSynth+ core built as a Windows DLL, found
// on PATH as an installed one is, stand-in plugins in the program's Plugins folder, and this
// build's morvek.exe as the child that asks it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "system_dialogs.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "ui/win32/control_values.h"
#include "ui/win32/main_window.h"
#include "ui/win32/win32_desktop.h"
#include "uncompressed_avi.h"

#ifdef MORVEK_TEST_AVISYNTH_FOLDERS

namespace morvek::test {

inline std::string Backslashed(std::string path) {
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

// The program's own Desktop, with the program folder of the test and morvek.exe as the child.
class ProgramDesktop : public Win32Desktop {
  public:
    explicit ProgramDesktop(std::string folder) : folder_(std::move(folder)) {}
    std::string ProgramFolder() override { return folder_; }

  private:
    std::string folder_;
};

class AvisynthWindow : public ::testing::Test {
  protected:
    AvisynthWindow() {
        WriteAll(prog + "Morvek.ini", "[Common]\r\nVidPath=" + videos +
                                          "\r\n[Fading]\r\nIOFade=50\r\nXFade=25\r\n"
                                          "[Denoise]\r\nValue=0\r\n");
        desktop.SetScriptOpener(Backslashed(MORVEK_TEST_PROGRAM), 30);
    }
    ~AvisynthWindow() override {
        window.reset();
        MSG message;
        while (::PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    // The user's AviSynth: found on PATH, as an installed one is by LoadLibrary's search.
    void InstallAvisynth(const char* folder = "avisynth") {
        const char* path = std::getenv("PATH");
        path_.emplace(
            "PATH", Backslashed(MORVEK_TEST_AVISYNTH_FOLDERS) + folder + ";" + (path ? path : ""));
    }
    // A stand-in plugin in the program's Plugins folder under the name the scripts load.
    void InstallPlugin(const std::string& standIn, const std::string& name) {
        std::filesystem::copy_file(std::string(MORVEK_TEST_PLUGINS_DIR) + standIn + ".dll",
                                   plugins + name + ".dll",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // The worked example through the window: the source, the job with its range and clipping,
    // FieldDeinterlace, low denoise and cropping; then what the user types, and Save.
    void SaveWorkedExample(bool yuy2, int limitSeconds = 30, const char* left = nullptr) {
        const std::string source =
            tmp.Write("videos/movie.avi", UncompressedAvi(720, 576, 10, yuy2));
        const std::string job =
            tmp.Write("job.vcf",
                      "VirtualDub.subset.AddRange(2,5);\r\n"
                      "VirtualDub.video.filters.instance[0].SetClipping(10,8,7,8);\r\n");
        OpenWindow(limitSeconds);
        dialogs.Type(source);
        Click("Button2");
        dialogs.Type(job);
        Click("Button3");
        ::SendMessageA(Control("ComboBox4"), CB_SETCURSEL, 1, 0);  // FieldDeinterlace
        ::SendMessageA(Control("ComboBox1"), CB_SETCURSEL, 1, 0);  // Low denoise
        Click("CheckBox1");                                        // Use cropping
        if (left != nullptr) {
            ::SetWindowTextA(Control("Edit5"), left);
        }
        Click("Button4");
        ASSERT_TRUE(Exists(script));
    }
    // The main window, shown, asking AviSynth through morvek.exe, which has `limitSeconds` to
    // answer.
    void OpenWindow(int limitSeconds) {
        desktop.SetScriptOpener(Backslashed(MORVEK_TEST_PROGRAM), limitSeconds);
        window = std::make_unique<MainWindow>(desktop, 96);
        desktop.SetOwner(window.get());
        window->Create();
        window->ShowPlaced();
    }
    HWND Control(const char* name) const { return window->Control(name); }
    void Click(const char* name) const { ::SendMessageA(Control(name), BM_CLICK, 0, 0); }
    std::string Caption() const { return WindowText(window->Handle()); }
    std::string Script() const { return ReadAll(script); }

    TempDir tmp;
    std::string prog = tmp.Path();
    std::string videos = tmp.MakeDir("videos") + "\\";
    std::string plugins = tmp.MakeDir("Plugins") + "\\";
    std::string script = videos + "movie.AVS";
    ProgramDesktop desktop{prog};
    SystemDialogs dialogs;
    std::unique_ptr<MainWindow> window;

  private:
    std::optional<ScopedEnv> path_;
};

}  // namespace morvek::test

#endif
