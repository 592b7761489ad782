// The floor of the list check's benchmark: a bare 32-bit Windows program that opens scripts with
// AviSynth.dll one after the other, as any video program does, through AviSynth's C interface
// (Import, then the clip's facts), each in an environment of its own.
//   bare_opens.exe < list
// The list holds a script's path a line; for each, one line: "clip <frames>" or "error".
#include "bare_avisynth.h"

#include <cstdio>
#include <iostream>
#include <string>

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        AVS_ScriptEnvironment* env = AVS(avs_create_script_environment)(2);
        AVS_Value clip = ImportScript(env, line.c_str());
        if (clip.type == 'c') {
            AVS_Clip* opened = AVS(avs_take_clip)(clip, env);
            std::printf("clip %d\n", AVS(avs_get_video_info)(opened)->num_frames);
            AVS(avs_release_clip)(opened);
        } else {
            std::printf("error\n");
        }
        std::fflush(stdout);
        AVS(avs_release_value)(clip);
        AVS(avs_delete_script_environment)(env);
    }
    return 0;
}
