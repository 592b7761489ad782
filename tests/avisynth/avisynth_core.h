#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AVS_Clip;
struct AVS_ScriptEnvironment;

namespace morvek::test {

// What AviSynth made of a script: its message when it refused it, or the clip it gives.
struct Evaluation {
    std::string Error;  // empty when the script evaluated and its frames could be fetched
    int Frames = 0;
    int Width = 0;
    int Height = 0;
    std::string PixelType;  // "YUY2", "YV12", "RGB32" or "other"
    bool HasAudio = false;
};

// The colour of every frame of an RGB32 clip: that of its first pixel, as 0xRRGGBB.
struct FrameColours {
    std::string Error;  // empty when the script gave an RGB32 clip and every frame was fetched
    std::vector<uint32_t> Colours;
};

// One script environment of the real AviSynth+ core.
class AvisynthCore {
  public:
    AvisynthCore();
    ~AvisynthCore();
    AvisynthCore(const AvisynthCore&) = delete;
    AvisynthCore& operator=(const AvisynthCore&) = delete;

    // Evaluates the script file `path` as Import does; for a clip, fetches its first, middle and
    // last frames, so that every filter runs and not only its constructor.
    Evaluation Import(const std::string& path);

    // Evaluates the script file `path` as Import does and fetches every frame.
    FrameColours ImportColours(const std::string& path);

  private:
    // The clip the script gives; nothing, with AviSynth's message in `error`, when it gives none.
    AVS_Clip* OpenClip(const std::string& path, std::string& error);

    AVS_ScriptEnvironment* env_;
};

}  // namespace morvek::test
