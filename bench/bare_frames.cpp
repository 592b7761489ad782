// The floor of the preview's benchmark: a bare 32-bit Windows program that gets frames of a script
// from AviSynth.dll as any video program does, through AviSynth's C interface, as 8-bit RGB
// (ConvertToRGB32 where the clip has another format), and reads each frame's rows once.
//   bare_frames.exe <script> <first frame> <frames>
// Prints the milliseconds the frames took, from the first avs_get_frame to the last release.
#include "bare_avisynth.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        return 2;
    }
    AVS_ScriptEnvironment* env = AVS(avs_create_script_environment)(2);
    AVS_Value clip = ImportScript(env, argv[1]);
    if (clip.type != 'c') {
        std::fprintf(stderr, "no clip: %s\n", clip.type == 'e' ? clip.d.string : "");
        return 1;
    }
    AVS_Clip* opened = AVS(avs_take_clip)(clip, env);
    if (AVS(avs_get_video_info)(opened)->pixel_type != AVS_CS_BGR32) {
        clip = AVS(avs_invoke)(env, "ConvertToRGB32", clip, nullptr);
        opened = AVS(avs_take_clip)(clip, env);
    }
    const AVS_VideoInfo* info = AVS(avs_get_video_info)(opened);
    std::vector<char> copy(static_cast<size_t>(info->width) * 4 * info->height);
    const int first = std::atoi(argv[2]);
    const int frames = std::atoi(argv[3]);
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    for (int n = first; n < first + frames; ++n) {
        AVS_VideoFrame* frame = AVS(avs_get_frame)(opened, n);
        if (frame == nullptr) {
            return 1;
        }
        const BYTE* data = AVS(avs_get_read_ptr_p)(frame, AVS_DEFAULT_PLANE);
        const int pitch = AVS(avs_get_pitch_p)(frame, AVS_DEFAULT_PLANE);
        const size_t row = static_cast<size_t>(info->width) * 4;
        for (int y = 0; y < info->height; ++y) {
            std::memcpy(copy.data() + row * y, data + static_cast<ptrdiff_t>(pitch) * y, row);
        }
        AVS(avs_release_video_frame)(frame);
    }
    ::QueryPerformanceCounter(&end);
    std::printf("%.3f\n", 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                              static_cast<double>(frequency.QuadPart));
    std::fflush(stdout);
    // As the preview's child: no unloading of AviSynth.
    ::TerminateProcess(::GetCurrentProcess(), 0);
    return 0;
}
