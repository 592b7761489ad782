#pragma once

#include <string>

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

  private:
    AVS_ScriptEnvironment* env_;
};

}  // namespace morvek::test
