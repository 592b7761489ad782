/*
 * Keeps one AviSynth.dll handle for the whole process and hands a script's path to AviSynth's own
 * Import as its single string argument.
 */
#include "bare_avisynth.h"

FARPROC AvisynthFunction(const char* name) {
    static HMODULE dll = ::LoadLibraryA("AviSynth.dll");
    return ::GetProcAddress(dll, name);
}

AVS_Value ImportScript(AVS_ScriptEnvironment* env, const char* path) {
    AVS_Value argument;
    argument.type = 's';
    argument.array_size = 0;
    argument.d.string = path;
    return AVS(avs_invoke)(env, "Import", argument, nullptr);
}
