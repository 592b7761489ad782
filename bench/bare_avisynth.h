#pragma once

// What the bare 32-bit programs of the benchmarks share: AviSynth.dll as any video program loads
// it, through AviSynth's C interface.
#include <windows.h>

#include <avisynth_c.h>

// The named function of the AviSynth.dll found as Windows finds DLLs (loaded on the first call).
FARPROC AvisynthFunction(const char* name);

template <typename Function>
Function Avisynth(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(AvisynthFunction(name)));
}
// AVS(avs_invoke)(...): a function of the C interface, called with the type its header gives it.
#define AVS(name) Avisynth<decltype(&name)>(#name)

// The clip of the script at `path` (a value of type 'c'), or what AviSynth gives instead.
AVS_Value ImportScript(AVS_ScriptEnvironment* env, const char* path);
