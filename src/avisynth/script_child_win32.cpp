// The child that opens a script with the user's AviSynth (script_opener.h). AviSynth's C interface
// is reached through LoadLibrary and GetProcAddress only, so the program needs no AviSynth to
// build or to run; the few types it passes are declared here as AviSynth's C header has them.
#include <windows.h>

#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "avisynth/script_opener.h"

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

#ifdef _WIN64
// 64-bit Windows has one calling convention.
template <typename Result, typename... Args>
Result Call(FARPROC function, Args... args) {
    return reinterpret_cast<Result (*)(Args...)>(function)(args...);
}

// 64-bit code computes in SSE registers; the x87 unit's precision is no concern.
void UseTheFloatingPointOfMsvcPrograms() {}
#else
// MinGW's start-up sets the x87 unit to 64-bit precision (control word 0x037F); MSVC programs,
// the usual hosts of AviSynth and its plugins (built with MSVC, many computing with the x87),
// run at 53 bits, and so do plugins here.
void UseTheFloatingPointOfMsvcPrograms() {
    _controlfp(_PC_53, _MCW_PC);
}

// 32-bit AviSynths differ in who takes the arguments off the stack: official builds (2.6, MSVC
// AviSynth+) export __stdcall functions under undecorated names, GCC builds __cdecl functions
// under the same names, and 2.5 exports __stdcall under decorated names only. Nothing in the DLL
// tells which, so every call goes through this thunk: it copies the arguments onto a stack of its
// own and sets the stack pointer back from the frame pointer after the call, whatever the callee
// popped. Returns EDX:EAX, where both conventions put results of up to 8 bytes.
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

// An argument takes a multiple of 4 bytes on the stack.
constexpr size_t StackBytes(size_t bytes) {
    return (bytes + 3) / 4 * 4;
}

// Lays the arguments out as a caller would push them.
template <typename Result, typename... Args>
Result Call(FARPROC function, Args... args) {
    static_assert((std::is_trivially_copyable_v<Args> && ...));
    alignas(4) unsigned char stack[(StackBytes(sizeof(Args)) + ...)];
    size_t at = 0;
    ((memcpy(stack + at, &args, sizeof args), at += StackBytes(sizeof args)), ...);
    const uint64_t returned = CallEitherConvention(function, stack, sizeof stack);
    if constexpr (!std::is_void_v<Result>) {
        static_assert(sizeof(Result) <= sizeof returned);
        Result result;
        memcpy(&result, &returned, sizeof result);
        return result;
    }
}
#endif

// The functions used, found under their undecorated names or, in 32-bit DLLs that have only
// these, as "_name@<bytes of the arguments>".
class AvisynthApi {
  public:
    // False when a function the opening needs is missing; old builds may lack avs_get_error and
    // avs_delete_script_environment.
    bool Load(HMODULE dll) {
        constexpr int value = static_cast<int>(sizeof(AvsValue));
        constexpr int pointer = static_cast<int>(sizeof(void*));
        createEnvironment_ = Find(dll, "avs_create_script_environment", 4);
        getError_ = Find(dll, "avs_get_error", pointer);
        invoke_ = Find(dll, "avs_invoke", 3 * pointer + value);
        takeClip_ = Find(dll, "avs_take_clip", value + pointer);
        getVideoInfo_ = Find(dll, "avs_get_video_info", pointer);
        releaseClip_ = Find(dll, "avs_release_clip", pointer);
        releaseValue_ = Find(dll, "avs_release_value", value);
        deleteEnvironment_ = Find(dll, "avs_delete_script_environment", pointer);
        return createEnvironment_ && invoke_ && takeClip_ && getVideoInfo_ && releaseClip_ &&
               releaseValue_;
    }

    void* CreateEnvironment(int version) const { return Call<void*>(createEnvironment_, version); }
    const char* GetError(void* env) const {
        return getError_ ? Call<const char*>(getError_, env) : nullptr;
    }
    AvsValue Invoke(void* env, const char* name, AvsValue args, const char** names) const {
        return Call<AvsValue>(invoke_, env, name, args, names);
    }
    void* TakeClip(AvsValue value, void* env) const { return Call<void*>(takeClip_, value, env); }
    const AvsVideoInfo* GetVideoInfo(void* clip) const {
        return Call<const AvsVideoInfo*>(getVideoInfo_, clip);
    }
    void ReleaseClip(void* clip) const { Call<void>(releaseClip_, clip); }
    void ReleaseValue(AvsValue value) const { Call<void>(releaseValue_, value); }
    void DeleteEnvironment(void* env) const {
        if (deleteEnvironment_) {
            Call<void>(deleteEnvironment_, env);
        }
    }

  private:
    static FARPROC Find(HMODULE dll, const char* name, int argumentBytes) {
        FARPROC found = ::GetProcAddress(dll, name);
        if (found == nullptr) {
            const std::string decorated =
                "_" + std::string(name) + "@" + std::to_string(argumentBytes);
            found = ::GetProcAddress(dll, decorated.c_str());
        }
        return found;
    }

    FARPROC createEnvironment_ = nullptr;
    FARPROC getError_ = nullptr;
    FARPROC invoke_ = nullptr;
    FARPROC takeClip_ = nullptr;
    FARPROC getVideoInfo_ = nullptr;
    FARPROC releaseClip_ = nullptr;
    FARPROC releaseValue_ = nullptr;
    FARPROC deleteEnvironment_ = nullptr;
};

AvsValue StringValue(const char* text) {
    AvsValue value{};
    value.type = 's';
    value.d.string = text;
    return value;
}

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

ScriptOpening Open(const AvisynthApi& api, const std::string& scriptPath) {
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
    if (AvisynthApi api; api.Load(dll)) {
        return Open(api, scriptPath);
    }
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
    UseTheFloatingPointOfMsvcPrograms();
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
