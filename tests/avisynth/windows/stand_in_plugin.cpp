// A stand-in for a plugin the scripts load, built once per plugin through AviSynth's C plugin
// interface: one function with the plugin's own parameters that gives back the clip it was given.
// MORVEK_PLUGIN_FUNCTION and MORVEK_PLUGIN_PARAMETERS name it; MORVEK_PLUGIN_HANGS makes it never
// return and MORVEK_PLUGIN_CRASHES makes it fault, as a broken plugin does;
// MORVEK_PLUGIN_WANTS_53_BIT_X87 makes it refuse to work unless the x87 unit is as in MSVC
// programs. MORVEK_PLUGIN_FRAME_TRAP makes a filter instead, FrameTrap(clip, frame, how), that
// passes every frame on but the one named, for which it hangs, crashes or fails ("hang",
// "crash", "fail") as a broken plugin does while it makes a frame.
#include <windows.h>

#include <avisynth_c.h>

namespace {

// The functions of the AviSynth.dll that loads the plugin, found as a plugin built against any
// AviSynth finds them, whatever names the import library of this build's core gives them. Behind
// a stand-in for another calling convention, the core's own (AvsCore.dll) keep the core's.
template <typename Function>
Function Avisynth(const char* name) {
    HMODULE core = ::GetModuleHandleA("AvsCore.dll");
    if (core == nullptr) {
        core = ::GetModuleHandleA("AviSynth.dll");
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(core, name)));
}

// A write to a page that may not be written. Not the null page: under qemu's user-mode
// emulation 32-bit Wine's null page can be written.
[[maybe_unused]] void Crash() {
    void* page = ::VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
    *static_cast<volatile int*>(page) = 0;
}

#ifdef MORVEK_PLUGIN_FRAME_TRAP
struct Trap {
    int Frame;
    char How;  // 'h'ang, 'c'rash, 'f'ail
};

AVS_VideoFrame* AVSC_CC TrapFrame(AVS_FilterInfo* filter, int n) {
    const auto* trap = static_cast<const Trap*>(filter->user_data);
    if (n == trap->Frame) {
        switch (trap->How) {
            case 'h':
                ::Sleep(INFINITE);
                break;
            case 'c':
                Crash();
                break;
            default:
                filter->error = "FrameTrap: frame refused, as asked";
                return nullptr;
        }
    }
    return Avisynth<decltype(&avs_get_frame)>("avs_get_frame")(filter->child, n);
}

AVS_Value AVSC_CC Apply(AVS_ScriptEnvironment* env, AVS_Value args, void*) {
    AVS_FilterInfo* filter = nullptr;
    AVS_Clip* clip = Avisynth<decltype(&avs_new_c_filter)>("avs_new_c_filter")(
        env, &filter, avs_array_elt(args, 0), 1);
    const char* how = avs_as_string(avs_array_elt(args, 2));
    filter->user_data = new Trap{avs_as_int(avs_array_elt(args, 1)), how != nullptr ? how[0] : 'f'};
    filter->get_frame = TrapFrame;
    AVS_Value value;
    Avisynth<decltype(&avs_set_to_clip)>("avs_set_to_clip")(&value, clip);
    Avisynth<decltype(&avs_release_clip)>("avs_release_clip")(clip);
    return value;
}
#else

AVS_Value AVSC_CC Apply(AVS_ScriptEnvironment*, AVS_Value args, void*) {
#ifdef MORVEK_PLUGIN_HANGS
    ::Sleep(INFINITE);
#endif
#ifdef MORVEK_PLUGIN_WANTS_53_BIT_X87
    // As plugins built with MSVC for 32-bit AviSynth expect the x87 unit.
    unsigned short control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    if ((control & 0x300) != 0x200) {
        return avs_new_value_error("The x87 unit does not compute at 53-bit precision");
    }
#endif
#ifdef MORVEK_PLUGIN_CRASHES
    Crash();
#endif
    AVS_Value clip;
    Avisynth<decltype(&avs_copy_value)>("avs_copy_value")(&clip, avs_array_elt(args, 0));
    return clip;
}
#endif

}  // namespace

extern "C" __declspec(dllexport) const char* AVSC_CC
    avisynth_c_plugin_init(AVS_ScriptEnvironment* env) {
    Avisynth<decltype(&avs_add_function)>("avs_add_function")(
        env, MORVEK_PLUGIN_FUNCTION, MORVEK_PLUGIN_PARAMETERS, Apply, nullptr);
    return "Morvek's stand-in for " MORVEK_PLUGIN_FUNCTION;
}
