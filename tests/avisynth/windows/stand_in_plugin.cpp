// A stand-in for a plugin the scripts load, built once per plugin through AviSynth's C plugin
// interface: one function with the plugin's own parameters that gives back the clip it was given.
// MORVEK_PLUGIN_FUNCTION and MORVEK_PLUGIN_PARAMETERS name it; MORVEK_PLUGIN_HANGS makes it never
// return and MORVEK_PLUGIN_CRASHES makes it fault, as a broken plugin does.
#include <windows.h>

#include <avisynth_c.h>

namespace {

AVS_Value AVSC_CC Apply(AVS_ScriptEnvironment*, AVS_Value args, void*) {
#ifdef MORVEK_PLUGIN_HANGS
    ::Sleep(INFINITE);
#endif
#ifdef MORVEK_PLUGIN_CRASHES
    *static_cast<volatile int*>(nullptr) = 0;
#endif
    AVS_Value clip;
    avs_copy_value(&clip, avs_array_elt(args, 0));
    return clip;
}

}  // namespace

extern "C" __declspec(dllexport) const char* AVSC_CC
    avisynth_c_plugin_init(AVS_ScriptEnvironment* env) {
    avs_add_function(env, MORVEK_PLUGIN_FUNCTION, MORVEK_PLUGIN_PARAMETERS, Apply, nullptr);
    return "Morvek's stand-in for " MORVEK_PLUGIN_FUNCTION;
}
