// The child that opens a list of scripts one after the other (script_opener.h).
#include <windows.h>

#include <string>
#include <string_view>

#include "avisynth/avisynth_api_win32.h"
#include "avisynth/frame_stream.h"
#include "avisynth/script_opener.h"
#include "base/text.h"

namespace morvek {

namespace {

bool WriteAll(HANDLE out, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

std::string ReadToEnd(HANDLE in) {
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        text.append(buffer, got);
    }
    return text;
}

}  // namespace

int AnswerForScripts(const std::string& answerHandle, const std::string& listHandle) {
    avs::BecomeQuietChild();
    const HANDLE out = avs::ChildHandle(answerHandle, STD_OUTPUT_HANDLE);
    const HANDLE in = avs::ChildHandle(listHandle, STD_INPUT_HANDLE);
    if (out == nullptr || in == nullptr) {
        return 2;
    }
    // The whole list first: the parent writes it at once, then only reads the answers.
    const std::string list = ReadToEnd(in);
    ::CloseHandle(in);
    avs::AvisynthApi api;
    bool ok = true;
    for (std::string_view path : Split(list, '\n')) {
        if (!path.empty() && path.back() == '\r') {
            path.remove_suffix(1);
        }
        if (path.empty()) {
            continue;
        }
        avs::OpenedScript opened;
        const ScriptOpening opening = avs::OpenWithAvisynth(api, std::string(path), &opened);
        // Answered before the script's environment is torn down, so that a plugin that crashes
        // in its clean-up costs no answer.
        ok = WriteAll(out, WriteOpeningRecord(opening));
        if (!ok) {
            break;
        }
        if (opening.Result == ScriptOpening::Outcome::Opened) {
            api.ReleaseValue(opened.Clip);
        }
        if (opened.Env != nullptr) {
            api.DeleteEnvironment(opened.Env);
        }
    }
    ::CloseHandle(out);
    // Ends here, without unloading AviSynth and its plugins: a plugin's own clean-up may hang.
    ::TerminateProcess(::GetCurrentProcess(), ok ? 0 : 3);
    return ok ? 0 : 3;
}

}  // namespace morvek
