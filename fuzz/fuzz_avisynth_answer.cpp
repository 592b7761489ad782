// The answer of the child that opens a script with the user's AviSynth, which runs the user's
// plugins: whatever it writes, the reader gives a clip only for a well-formed clip line, and
// what it gives can be shown (a caption and a message box).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "avisynth/avisynth_answer.h"
#include "fuzz_desktop.h"
#include "script/script_check.h"

using morvek::ScriptOpening;
using morvek::fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string answer(reinterpret_cast<const char*>(data), size);
    const ScriptOpening opening = morvek::ReadAvisynthAnswer(answer);
    switch (opening.Result) {
        case ScriptOpening::Outcome::Opened: {
            // A clip read back writes the very answer it came from.
            if (morvek::WriteAvisynthAnswer(opening) != answer) {
                Fail("a clip is read only from its one form", answer);
            }
            const std::string text = morvek::ClipFactsText(opening.Clip);
            if (text.empty() || text.find('\n') != std::string::npos) {
                Fail("the clip's facts fit a caption", answer);
            }
            break;
        }
        case ScriptOpening::Outcome::Refused:
        case ScriptOpening::Outcome::NoAviSynth:
            if (opening.Error.size() > 4003 || opening.Error.find('\0') != std::string::npos) {
                Fail("an error text is bounded and holds no NUL", answer);
            }
            break;
        default:
            break;
    }
    return 0;
}
