// The child that opens a script, or a list of them, with the user's AviSynth for the Linux window,
// which starts it through Wine and reads the answers from its standard output; or, for the
// preview, serves the script's frames asked for on its standard input. A Windows program of its
// own, so that a plugin that crashes or hangs takes only the child with it.
#include <windows.h>

#include <string>
#include <vector>

#include "avisynth/preview_child.h"
#include "avisynth/script_opener.h"
#include "runner/command_line.h"

int main() {
    // The arguments as the Windows programs read them, in the ANSI code page.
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
    return 2;
}
