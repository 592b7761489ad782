// A stand-in AviSynth.dll of another 32-bit build than the core's (which exports __stdcall
// functions under undecorated names, as the official builds do): the functions a program opens a
// script with, exported as __cdecl under undecorated names as GCC builds do
// (MORVEK_STAND_IN_CDECL), or as __stdcall under decorated names only, as 2.5 does
// (MORVEK_STAND_IN_DECORATED); and the functions a program gets frames with, where 2.5 has no
// accessors of a frame's memory (its header reads the frame's fields). Each passes its call on to
// the real core, AvsCore.dll beside it.
// Plugins import what they need from AviSynth.dll: the .def file forwards that to the core.
#include <windows.h>

#include <cstdint>

namespace {

struct Value {  // AVS_Value: 8 bytes, returned in EDX:EAX by every convention
    short type, arraySize;
    void* data;
};
static_assert(sizeof(Value) == 8);

FARPROC Core(const char* name) {
    static HMODULE core = ::LoadLibraryA("AvsCore.dll");
    return core != nullptr ? ::GetProcAddress(core, name) : nullptr;
}

template <typename Function>
Function CoreFunction(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(Core(name)));
}

}  // namespace

#if defined(MORVEK_STAND_IN_CDECL)
#define STAND_IN(name) __cdecl name
#elif defined(MORVEK_STAND_IN_DECORATED)
// A __stdcall function named _name is exported as "_name@<argument bytes>".
#define STAND_IN(name) __stdcall _##name
#endif

extern "C" {

__declspec(dllexport) void* STAND_IN(avs_create_script_environment)(int version) {
    return CoreFunction<void*(__stdcall*)(int)>("avs_create_script_environment")(version);
}
__declspec(dllexport) const char* STAND_IN(avs_get_error)(void* env) {
    return CoreFunction<const char*(__stdcall*)(void*)>("avs_get_error")(env);
}
__declspec(dllexport) Value
    STAND_IN(avs_invoke)(void* env, const char* name, Value args, const char** names) {
    return CoreFunction<Value(__stdcall*)(void*, const char*, Value, const char**)>("avs_invoke")(
        env, name, args, names);
}
__declspec(dllexport) void* STAND_IN(avs_take_clip)(Value value, void* env) {
    return CoreFunction<void*(__stdcall*)(Value, void*)>("avs_take_clip")(value, env);
}
__declspec(dllexport) const void* STAND_IN(avs_get_video_info)(void* clip) {
    return CoreFunction<const void*(__stdcall*)(void*)>("avs_get_video_info")(clip);
}
__declspec(dllexport) void STAND_IN(avs_release_clip)(void* clip) {
    CoreFunction<void(__stdcall*)(void*)>("avs_release_clip")(clip);
}
__declspec(dllexport) void STAND_IN(avs_release_value)(Value value) {
    CoreFunction<void(__stdcall*)(Value)>("avs_release_value")(value);
}
__declspec(dllexport) void* STAND_IN(avs_get_frame)(void* clip, int n) {
    return CoreFunction<void*(__stdcall*)(void*, int)>("avs_get_frame")(clip, n);
}
__declspec(dllexport) const char* STAND_IN(avs_clip_get_error)(void* clip) {
    return CoreFunction<const char*(__stdcall*)(void*)>("avs_clip_get_error")(clip);
}
__declspec(dllexport) void STAND_IN(avs_release_video_frame)(void* frame) {
    CoreFunction<void(__stdcall*)(void*)>("avs_release_video_frame")(frame);
}
#ifdef MORVEK_STAND_IN_CDECL
// 2.5 has none of these.
__declspec(dllexport) void STAND_IN(avs_delete_script_environment)(void* env) {
    CoreFunction<void(__stdcall*)(void*)>("avs_delete_script_environment")(env);
}
__declspec(dllexport) int STAND_IN(avs_get_pitch_p)(const void* frame, int plane) {
    return CoreFunction<int(__stdcall*)(const void*, int)>("avs_get_pitch_p")(frame, plane);
}
__declspec(dllexport) int STAND_IN(avs_get_row_size_p)(const void* frame, int plane) {
    return CoreFunction<int(__stdcall*)(const void*, int)>("avs_get_row_size_p")(frame, plane);
}
__declspec(dllexport) int STAND_IN(avs_get_height_p)(const void* frame, int plane) {
    return CoreFunction<int(__stdcall*)(const void*, int)>("avs_get_height_p")(frame, plane);
}
__declspec(dllexport) const
    unsigned char* STAND_IN(avs_get_read_ptr_p)(const void* frame, int plane) {
    return CoreFunction<const unsigned char*(__stdcall*)(const void*, int)>("avs_get_read_ptr_p")(
        frame, plane);
}
#endif

}  // extern "C"
