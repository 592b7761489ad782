// The child that opens a script with the user's AviSynth (script_opener.h). AviSynth's C interface
// is reached through LoadLibrary and GetProcAddress only, so the program needs no AviSynth to
// build or to run; the few types it passes are declared here as AviSynth's C header has them.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "runner/script_opener.h"

namespace morvek {

namespace {

struct AvsValue {
    short type;  // 'c'lip, 'e'rror, 's'tring, 'i'nt, ..., 'v'oid
    short array_size;
    union {
        void* clip;
        char boolean;
        int integer;
        float floating_pt;
        const char* string;
        const AvsValue* array;
        void* function;
#ifdef _WIN64
        int64_t longlong;
        double double_pt;
#else
        int64_t* longlong;
        double* double_pt;
#endif
    } d;
};
static_assert(sizeof(AvsValue) == (sizeof(void*) == 8 ? 16 : 8));

struct AvsVideoInfo {
    int width, height;
    unsigned fps_numerator, fps_denominator;
    int num_frames;
    int pixel_type;
    int audio_samples_per_second;
    int sample_type;
    int64_t num_audio_samples;
    int nchannels;
    int image_type;
};

// The oldest interface version (2.5) is asked for: every AviSynth since gives it.
constexpr int kInterfaceVersion = 2;

// The functions used, in each calling convention an AviSynth may export them in: AviSynth+ and
// recent builds export undecorated __cdecl names; older 32-bit ones export __stdcall functions
// under decorated names ("_avs_invoke@20"). 64-bit Windows has one convention only.
#define MORVEK_AVISYNTH_API(Name, CC)                                     \
    struct Name {                                                         \
        void*(CC * CreateEnvironment)(int);                               \
        const char*(CC * GetError)(void*);                                \
        AvsValue(CC* Invoke)(void*, const char*, AvsValue, const char**); \
        void*(CC * TakeClip)(AvsValue, void*);                            \
        const AvsVideoInfo*(CC * GetVideoInfo)(void*);                    \
        void(CC * ReleaseClip)(void*);                                    \
        void(CC * ReleaseValue)(AvsValue);                                \
        void(CC * DeleteEnvironment)(void*);                              \
    }
MORVEK_AVISYNTH_API(CdeclApi, __cdecl);
#ifndef _WIN64
MORVEK_AVISYNTH_API(StdcallApi, __stdcall);
#endif

// Each function's name and, for the decorated names, the bytes of its arguments.
struct Export {
    const char* Name;
    int ArgumentBytes;
};
constexpr int kValueBytes = static_cast<int>(sizeof(AvsValue));
constexpr int kPointerBytes = static_cast<int>(sizeof(void*));
constexpr Export kExports[] = {
    {"avs_create_script_environment", 4},
    {"avs_get_error", kPointerBytes},
    {"avs_invoke", 3 * kPointerBytes + kValueBytes},
    {"avs_take_clip", kValueBytes + kPointerBytes},
    {"avs_get_video_info", kPointerBytes},
    {"avs_release_clip", kPointerBytes},
    {"avs_release_value", kValueBytes},
    {"avs_delete_script_environment", kPointerBytes},
};

// Fills `api` (a struct of function pointers in kExports' order) from the DLL; false when one is
// missing. avs_get_error is optional: the oldest C interfaces lack it.
template <typename Api>
bool Load(HMODULE dll, Api& api, bool decorated) {
    static_assert(sizeof(Api) == sizeof(void*) * std::size(kExports));
    FARPROC found[std::size(kExports)];
    for (size_t i = 0; i < std::size(kExports); ++i) {
        const Export& entry = kExports[i];
        const std::string name =
            decorated ? "_" + std::string(entry.Name) + "@" + std::to_string(entry.ArgumentBytes)
                      : std::string(entry.Name);
        found[i] = ::GetProcAddress(dll, name.c_str());
        if (found[i] == nullptr && i != 1) {
            return false;
        }
    }
    memcpy(&api, found, sizeof api);
    return true;
}

AvsValue StringValue(const char* text) {
    AvsValue value{};
    value.type = 's';
    value.d.string = text;
    return value;
}

// AviSynth's name of a colour format: its own PixelType() where it has one, else the formats
// every version knows by their constants.
template <typename Api>
std::string ColourFormat(const Api& api, void* env, const AvsValue& clip, int pixelType) {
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

template <typename Api>
ScriptOpening Open(const Api& api, const std::string& scriptPath) {
    ScriptOpening opening;
    void* env = api.CreateEnvironment(kInterfaceVersion);
    const char* envError = env != nullptr && api.GetError != nullptr ? api.GetError(env) : nullptr;
    if (env == nullptr || envError != nullptr) {
        opening.Result = ScriptOpening::Outcome::NoAviSynth;
        opening.Error = envError != nullptr ? envError : "AviSynth gives no script environment";
        if (env != nullptr) {
            api.DeleteEnvironment(env);
        }
        return opening;
    }
    AvsValue result = api.Invoke(env, "Import", StringValue(scriptPath.c_str()), nullptr);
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
        facts.ColourFormat =
            info->width > 0 ? ColourFormat(api, env, result, info->pixel_type) : "none";
        api.ReleaseClip(clip);
    }
    api.ReleaseValue(result);
    // The environment is not deleted: the answer is written, and a plugin that hangs or crashes
    // while it is torn down is no concern of the user's script.
    return opening;
}

ScriptOpening OpenWithAvisynth(const std::string& scriptPath) {
    ScriptOpening opening;
    opening.Result = ScriptOpening::Outcome::NoAviSynth;
    HMODULE dll = ::LoadLibraryA("AviSynth.dll");
    if (dll == nullptr) {
        opening.Error = "AviSynth.dll cannot be loaded";
        return opening;
    }
    if (CdeclApi api; Load(dll, api, false)) {
        return Open(api, scriptPath);
    }
#ifndef _WIN64
    if (StdcallApi api; Load(dll, api, true)) {
        return Open(api, scriptPath);
    }
#endif
    opening.Error = "AviSynth.dll has no C interface";
    return opening;
}

// A plugin that faults ends the child at once with the fault's code: no debugger, no error
// report that keeps the window waiting.
LONG WINAPI EndOnFault(EXCEPTION_POINTERS* fault) {
    ::TerminateProcess(::GetCurrentProcess(), fault->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int AnswerForScript(const std::string& answerHandle, const std::string& scriptPath) {
    // A plugin that fails must not stop on a system error box nobody sees.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    ::SetUnhandledExceptionFilter(EndOnFault);
    HANDLE out = nullptr;
    if (answerHandle == kAnswerOnStandardOutput) {
        out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    } else {
        char* end = nullptr;
        const unsigned long long value = strtoull(answerHandle.c_str(), &end, 10);
        if (answerHandle.empty() || *end != '\0') {
            return 2;
        }
        out = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value));
    }
    const std::string answer = WriteAvisynthAnswer(OpenWithAvisynth(scriptPath));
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
