#pragma once

// The part of AviSynth's C interface the child uses (script_opener.h, preview_child.h), reached
// through LoadLibrary and GetProcAddress only, so that the program needs no AviSynth to build or
// to run; the few types it passes are declared here as AviSynth's C header has them. Windows only.
#include <windows.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "avisynth/avisynth_answer.h"

namespace morvek::avs {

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

// AviSynth's frame and its buffer, as far as they are read here: the start of AVS_VideoFrame and
// AVS_VideoFrameBuffer of AviSynth's C header, the same since 2.5 (later versions append fields).
struct AvsVideoFrameBuffer {
    uint8_t* data;
};
struct AvsVideoFrame {
    long refcount;
    AvsVideoFrameBuffer* vfb;
    int offset;
    int pitch, row_size, height;
};
static_assert(sizeof(void*) == 8 || sizeof(AvsVideoFrame) == 24);

// Where a plane of a frame is in memory: `height` rows of `rowSize` bytes, `pitch` bytes apart.
struct FramePlane {
    const uint8_t* Data;
    int Pitch, RowSize, Height;
};

// The oldest interface version (2.5) is asked for: every AviSynth since gives it.
constexpr int kInterfaceVersion = 2;

#ifdef _WIN64
// 64-bit Windows has one calling convention.
template <typename Result, typename... Args>
inline Result Call(FARPROC function, Args... args) {
    // Through void (*)(), the type that stands for any function, so that the cast says it means it.
    return reinterpret_cast<Result (*)(Args...)>(reinterpret_cast<void (*)()>(function))(args...);
}

// 64-bit code computes in SSE registers; the x87 unit's precision is no concern.
inline void UseTheFloatingPointOfMsvcPrograms() {}
#else
// MinGW's start-up sets the x87 unit to 64-bit precision (control word 0x037F); MSVC programs,
// the usual hosts of AviSynth and its plugins (built with MSVC, many computing with the x87),
// run at 53 bits, and so do plugins here.
inline void UseTheFloatingPointOfMsvcPrograms() {
    _controlfp(_PC_53, _MCW_PC);
}

// 32-bit AviSynths differ in who takes the arguments off the stack: official builds (2.6, MSVC
// AviSynth+) export __stdcall functions under undecorated names, GCC builds __cdecl functions
// under the same names, and 2.5 exports __stdcall under decorated names only. Nothing in the DLL
// tells which, so every call goes through this thunk: it copies the arguments onto a stack of its
// own and sets the stack pointer back from the frame pointer after the call, whatever the callee
// popped. Returns EDX:EAX, where both conventions put results of up to 8 bytes.
uint64_t CallEitherConvention(FARPROC function, const void* args, unsigned bytes);

// An argument takes a multiple of 4 bytes on the stack.
constexpr size_t StackBytes(size_t bytes) {
    return (bytes + 3) / 4 * 4;
}

// Lays the arguments out as a caller would push them.
template <typename Result, typename... Args>
inline Result Call(FARPROC function, Args... args) {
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
        getFrame_ = Find(dll, "avs_get_frame", pointer + 4);
        clipGetError_ = Find(dll, "avs_clip_get_error", pointer);
        releaseVideoFrame_ = Find(dll, "avs_release_video_frame", pointer);
        // AviSynth+ only; older builds have them as inline functions of their header.
        getPitch_ = Find(dll, "avs_get_pitch_p", pointer + 4);
        getRowSize_ = Find(dll, "avs_get_row_size_p", pointer + 4);
        getHeight_ = Find(dll, "avs_get_height_p", pointer + 4);
        getReadPtr_ = Find(dll, "avs_get_read_ptr_p", pointer + 4);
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

    // Frames: every AviSynth with a C interface has these.
    bool ServesFrames() const { return getFrame_ && releaseVideoFrame_; }
    AvsVideoFrame* GetFrame(void* clip, int n) const {
        return Call<AvsVideoFrame*>(getFrame_, clip, n);
    }
    const char* ClipGetError(void* clip) const {
        return clipGetError_ ? Call<const char*>(clipGetError_, clip) : nullptr;
    }
    void ReleaseVideoFrame(AvsVideoFrame* frame) const { Call<void>(releaseVideoFrame_, frame); }
    // The frame's one plane (interleaved formats): by AviSynth's accessors where it has them,
    // else from the frame's fields, which are laid out alike in 2.5, 2.6 and AviSynth+.
    FramePlane Plane(const AvsVideoFrame* frame) const {
        constexpr int kDefaultPlane = 0;
        if (getPitch_ && getRowSize_ && getHeight_ && getReadPtr_) {
            return {Call<const uint8_t*>(getReadPtr_, frame, kDefaultPlane),
                    Call<int>(getPitch_, frame, kDefaultPlane),
                    Call<int>(getRowSize_, frame, kDefaultPlane),
                    Call<int>(getHeight_, frame, kDefaultPlane)};
        }
        return {frame->vfb->data + frame->offset, frame->pitch, frame->row_size, frame->height};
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
    FARPROC getFrame_ = nullptr;
    FARPROC clipGetError_ = nullptr;
    FARPROC releaseVideoFrame_ = nullptr;
    FARPROC getPitch_ = nullptr;
    FARPROC getRowSize_ = nullptr;
    FARPROC getHeight_ = nullptr;
    FARPROC getReadPtr_ = nullptr;
};

inline AvsValue StringValue(const char* text) {
    AvsValue value{};
    value.type = 's';
    value.d.string = text;
    return value;
}

// A script opened and kept: its environment and the clip it gave.
struct OpenedScript {
    void* Env = nullptr;
    AvsValue Clip{};
    int PixelType = 0;
};

// Loads AviSynth.dll by the standard search into `api` and opens the script (Import, then the
// clip's facts). With `kept`, a clip the script gave is kept there instead of released, and its
// environment (also that of a script AviSynth refused) is left to the caller. With
// `firstLineOnly`, only the script's first line is evaluated, in the script's folder.
ScriptOpening OpenWithAvisynth(AvisynthApi& api, const std::string& scriptPath,
                               OpenedScript* kept = nullptr, bool firstLineOnly = false);

// What the child does first: no error boxes nobody sees, a plugin's fault ends it at once, and
// the x87 unit as MSVC programs have it.
void BecomeQuietChild();

// The handle a child's argument names: an inherited handle's decimal value, or
// kAnswerOnStandardOutput ("-") for the standard handle `standard`. Null when it names none.
HANDLE ChildHandle(const std::string& argument, DWORD standard);

}  // namespace morvek::avs
