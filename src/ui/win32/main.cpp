#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <string>
#include <vector>

#include "avisynth/preview_child.h"
#include "avisynth/script_opener.h"
#include "model/program_name.h"
#include "runner/command_line.h"
#include "ui/win32/main_window.h"
#include "ui/win32/win32_desktop.h"

// The application, its one window and the message loop.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Started by itself to open a script (or a list of them) with the user's AviSynth, or to
    // serve the preview's frames of one: no window, only the answers.
    const std::vector<std::string> arguments = morvek::SplitCommandLine(::GetCommandLineA());
    if (arguments.size() == 4 && arguments[1] == morvek::kOpenScriptArgument) {
        return morvek::AnswerForScript(arguments[2], arguments[3]);
    }
    if (arguments.size() == 4 && arguments[1] == morvek::kOpenScriptsArgument) {
        return morvek::AnswerForScripts(arguments[2], arguments[3]);
    }
    if (arguments.size() == 5 && arguments[1] == morvek::kPreviewArgument) {
        return morvek::ServeFrames(arguments[2], arguments[3], arguments[4]);
    }
    if (arguments.size() == 5 && arguments[1] == morvek::kPreviewSourcesArgument) {
        return morvek::ServeFrames(arguments[2], arguments[3], arguments[4],
                                   morvek::PreviewOf::Sources);
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    try {
        morvek::Win32Desktop desktop;
        morvek::MainWindow form(desktop);
        // Every box, the warning of a missing configuration file included, belongs to the window.
        desktop.SetOwner(&form);
        form.Create();
        // Without its configuration file the program ends here, without a window.
        if (form.TerminateRequested()) {
            return 0;
        }
        form.ShowPlaced();
        return form.RunMessageLoop();
    } catch (const std::exception& error) {
        ::MessageBoxA(nullptr, error.what(), morvek::kProgramName, MB_OK | MB_ICONERROR);
        return 1;
    }
}
