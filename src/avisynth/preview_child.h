#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "avisynth/frame_stream.h"

namespace morvek {

inline constexpr const char* kPreviewArgument = "--preview";
// The child of the sources: it opens what the script's first line opens, nothing else.
inline constexpr const char* kPreviewSourcesArgument = "--preview-sources";

// What a preview child serves: the script's frames, or those of the sources its first line opens
// (for a script of the form Morvek writes; FrameMap::SourcePaths).
enum class PreviewOf { Script, Sources };

// The child process that serves the preview's frames (frame_stream.h): started as the check's
// child is (script_opener.h: on Windows this program itself with inherited pipe handles, on Linux
// the child beside it through Wine on its standard input and output) with
//   kPreviewArgument <requests handle or "-"> <answers handle or "-"> <script>
// It opens the script once and serves frames until the window closes its input. The child of the
// sources (kPreviewSourcesArgument in place of kPreviewArgument) opens only what the script's
// first line opens.
class PreviewChild {
  public:
    // Starts the child for `scriptPath` (program: as OpenScriptInChild's) and waits for its
    // opening answer as OpenScriptInChild waits, calling `whileWaiting` as Frame does. `opening`
    // says how it came out; the child is returned only when the script opened with video the
    // preview can show (PreviewFits), otherwise it has been ended. Throws std::runtime_error with
    // the system's reason when the child cannot be started.
    static std::unique_ptr<PreviewChild> Start(const std::string& program,
                                               const std::string& scriptPath, int limitSeconds,
                                               const std::function<bool()>& whileWaiting,
                                               ScriptOpening& opening,
                                               PreviewOf what = PreviewOf::Script);

    // Ends the child: closes its input and stops it if it has not ended a moment later.
    virtual ~PreviewChild() = default;

    // Asks for one frame (0 <= number < the clip's frames) and waits for it, calling
    // `whileWaiting` every few dozen milliseconds. The limit counts only the time spent outside
    // `whileWaiting` (the owner's handlers run there), and what came is read before it is called
    // reached. `whileWaiting` returns false when the answer is no longer wanted: the child is
    // then stopped at once (NoAnswer). After TimedOut or NoAnswer the child is gone and every
    // further frame is NoAnswer.
    virtual FrameAnswer Frame(int64_t number, int limitSeconds,
                              const std::function<bool()>& whileWaiting) = 0;

    // Whether the child still serves frames.
    virtual bool Running() const = 0;

    // Stops the child now, also from inside `whileWaiting` (the owner closed meanwhile, in a
    // handler that may run for long, such as a batch): the wait comes back with NoAnswer.
    virtual void End() = 0;
};

// The child's side, in the child process: opens the script as AnswerForScript does and writes
// the opening record to `answersHandle`; when the clip has video that PreviewFits, serves the
// frames asked for on `requestsHandle` as 8-bit RGB (AviSynth's own ConvertToRGB32 where the clip
// has another format) until the requests end. A handle is an inherited handle's decimal value,
// or kAnswerOnStandardOutput ("-"): standard input for the requests, standard output for the
// answers. For PreviewOf::Sources, the clip is what the script's first line gives by itself
// (Eval), in the script's folder. Ends the process without unloading AviSynth; its exit code.
int ServeFrames(const std::string& requestsHandle, const std::string& answersHandle,
                const std::string& scriptPath, PreviewOf what = PreviewOf::Script);

}  // namespace morvek
