// The child that opens a script with the user's AviSynth (script_opener.h), and what it shares
// with the preview's child (avisynth_api_win32.h).
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "avisynth/avisynth_api_win32.h"
#include "avisynth/script_opener.h"

namespace morvek {

namespace avs {

#ifndef _WIN64
// See the declaration: copies the arguments onto a stack of its own, calls, and sets the stack
// pointer back from the frame pointer whatever the callee popped.
__attribute__((naked)) uint64_t CallEitherConvention(FARPROC /*function*/, const void* /*args*/,
                                                     unsigned /*bytes*/) {
    asm(R"(
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    movl 16(%ebp), %ecx
    subl %ecx, %esp
    andl $-16, %esp
    movl %esp, %edi
    movl 12(%ebp), %esi
    cld
    rep movsb
    call *8(%ebp)
    leal -8(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebp
    ret
    )");
}

#endif

namespace {

// AviSynth's name of a colour format: its own PixelType() where it has one, else the formats
// every version knows by their constants.
std::string ColourFormat(const AvisynthApi& api, void* env, const AvsValue& clip, int pixelType) {
    AvsValue name = api.Invoke(env, "PixelType", clip, nullptr);
    std::string text;
    if (name.type == 's' && name.d.string != nullptr) {
        text = name.d.string;
    }
    api.ReleaseValue(name);
    // The answer holds a name as one word.
    const bool word = !text.empty() && text.size() <= 32 &&
                      text.find_first_not_of(
                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                          "0123456789_") == std::string::npos;
    if (word) {
        return text;
    }
    switch (static_cast<uint32_t>(pixelType)) {
        case 0x50000001u:
            return "RGB24";
        case 0x50000002u:
            return "RGB32";
        case 0x60000004u:
            return "YUY2";
        case 0xA0000008u:
            return "YV12";
        case 0xA0000010u:
            return "I420";
        default:
            return "other";
    }
}

// The script's first line, without its line break; nothing when the script cannot be read.
std::optional<std::string> FirstLine(const std::string& scriptPath) {
    std::ifstream file(scriptPath, std::ios::binary);
    std::string line;
    if (!file || !std::getline(file, line)) {
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// The clip of the script, or of its first line alone (Eval, with the script's folder as the
// current one, as Import has it, for sources named relative to the script).
AvsValue Evaluate(const AvisynthApi& api, void* env, const std::string& scriptPath,
                  bool firstLineOnly, std::string& unreadable) {
    if (!firstLineOnly) {
        return api.Invoke(env, "Import", StringValue(scriptPath.c_str()), nullptr);
    }
    const std::optional<std::string> line = FirstLine(scriptPath);
    if (!line) {
        unreadable = "The script " + scriptPath + " cannot be read";
        return AvsValue{};
    }
    const size_t folderEnd = scriptPath.find_last_of("\\/");
    if (folderEnd != std::string::npos) {
        ::SetCurrentDirectoryA(scriptPath.substr(0, folderEnd + 1).c_str());
    }
    return api.Invoke(env, "Eval", StringValue(line->c_str()), nullptr);
}

ScriptOpening Open(const AvisynthApi& api, const std::string& scriptPath, OpenedScript* kept,
                   bool firstLineOnly) {
    ScriptOpening opening;
    void* env = api.CreateEnvironment(kInterfaceVersion);
    const char* envError = env != nullptr ? api.GetError(env) : nullptr;
    if (env == nullptr || envError != nullptr) {
        opening.Result = ScriptOpening::Outcome::NoAviSynth;
        opening.Error = envError != nullptr ? envError : "AviSynth gives no script environment";
        if (env != nullptr) {
            api.DeleteEnvironment(env);
        }
        return opening;
    }
    std::string unreadable;
    AvsValue result = Evaluate(api, env, scriptPath, firstLineOnly, unreadable);
    if (!unreadable.empty()) {
        opening.Result = ScriptOpening::Outcome::Refused;
        opening.Error = unreadable;
        return opening;
    }
    if (result.type == 'e') {
        opening.Result = ScriptOpening::Outcome::Refused;
        opening.Error = result.d.string != nullptr ? result.d.string : "";
    } else if (result.type != 'c') {
        // AviSynth's own words, as a video program that opens the script shows them.
        opening.Result = ScriptOpening::Outcome::Refused;
        opening.Error = "The script's return value was not a video clip";
    } else {
        void* clip = api.TakeClip(result, env);
        const AvsVideoInfo* info = api.GetVideoInfo(clip);
        opening.Result = ScriptOpening::Outcome::Opened;
        ClipFacts& facts = opening.Clip;
        facts.Frames = info->num_frames;
        facts.FpsNumerator = info->fps_numerator;
        facts.FpsDenominator = info->fps_denominator;
        facts.Width = info->width;
        facts.Height = info->height;
        facts.AudioRate = info->audio_samples_per_second;
        facts.AudioChannels = info->nchannels;
        facts.AudioSamples = info->num_audio_samples;
        facts.ColourFormat =
            info->width > 0 ? ColourFormat(api, env, result, info->pixel_type) : "none";
        api.ReleaseClip(clip);
        if (kept != nullptr) {
            kept->Env = env;
            kept->Clip = result;
            kept->PixelType = info->pixel_type;
            return opening;
        }
    }
    api.ReleaseValue(result);
    if (kept != nullptr) {
        kept->Env = env;
    }
    // The environment is not deleted: the answer is written, and a plugin that hangs or crashes
    // while it is torn down is no concern of the user's script.
    return opening;
}

// A plugin that faults ends the child at once with the fault's code: no debugger, no error
// report that keeps the window waiting.
LONG WINAPI EndOnFault(EXCEPTION_POINTERS* fault) {
    ::TerminateProcess(::GetCurrentProcess(), fault->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

ScriptOpening OpenWithAvisynth(AvisynthApi& api, const std::string& scriptPath, OpenedScript* kept,
                               bool firstLineOnly) {
    ScriptOpening opening;
    opening.Result = ScriptOpening::Outcome::NoAviSynth;
    HMODULE dll = ::LoadLibraryA("AviSynth.dll");
    if (dll == nullptr) {
        opening.Error = "AviSynth.dll cannot be loaded";
        return opening;
    }
    if (api.Load(dll)) {
        return Open(api, scriptPath, kept, firstLineOnly);
    }
    opening.Error = "AviSynth.dll has no C interface";
    return opening;
}

void BecomeQuietChild() {
    // A plugin that fails must not stop on a system error box nobody sees.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    ::SetUnhandledExceptionFilter(EndOnFault);
    UseTheFloatingPointOfMsvcPrograms();
}

HANDLE ChildHandle(const std::string& argument, DWORD standard) {
    if (argument == kAnswerOnStandardOutput) {
        return ::GetStdHandle(standard);
    }
    char* end = nullptr;
    const unsigned long long value = strtoull(argument.c_str(), &end, 10);
    if (argument.empty() || *end != '\0') {
        return nullptr;
    }
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value));
}

}  // namespace avs

int AnswerForScript(const std::string& answerHandle, const std::string& scriptPath) {
    avs::BecomeQuietChild();
    const HANDLE out = avs::ChildHandle(answerHandle, STD_OUTPUT_HANDLE);
    if (out == nullptr) {
        return 2;
    }
    avs::AvisynthApi api;
    const std::string answer = WriteAvisynthAnswer(avs::OpenWithAvisynth(api, scriptPath));
    DWORD written = 0;
    const bool ok =
        ::WriteFile(out, answer.data(), static_cast<DWORD>(answer.size()), &written, nullptr) &&
        written == answer.size();
    ::CloseHandle(out);
    // Ends here, without unloading AviSynth and its plugins: a plugin's own clean-up may hang.
    ::TerminateProcess(::GetCurrentProcess(), ok ? 0 : 3);
    return ok ? 0 : 3;
}

}  // namespace morvek
