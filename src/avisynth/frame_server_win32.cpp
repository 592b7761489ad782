// The preview's child (preview_child.h): opens the script with the user's AviSynth once and
// serves its frames as 8-bit RGB, one at a time, until the window closes its requests.
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "avisynth/avisynth_api_win32.h"
#include "avisynth/frame_stream.h"
#include "avisynth/preview_child.h"

namespace morvek {

namespace {

using avs::AvisynthApi;
using avs::AvsValue;
using avs::AvsVideoFrame;

constexpr uint32_t kRgb32 = 0x50000002u;
// A request line is "frame <number>"; a longer line is no request.
constexpr size_t kMaxRequestLine = 64;

bool WriteAll(HANDLE out, const char* data, size_t size) {
    while (size > 0) {
        DWORD written = 0;
        if (!::WriteFile(out, data, static_cast<DWORD>(size), &written, nullptr) || written == 0) {
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// The window's requests, a line at a time.
class RequestReader {
  public:
    explicit RequestReader(HANDLE in) : in_(in) {}

    // The next line without its break; nothing at the end of the requests (or a line that is
    // too long to be one).
    std::optional<std::string> Line() {
        for (;;) {
            const size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            if (buffer_.size() > kMaxRequestLine) {
                return std::nullopt;
            }
            char piece[256];
            DWORD read = 0;
            if (!::ReadFile(in_, piece, sizeof piece, &read, nullptr) || read == 0) {
                return std::nullopt;
            }
            buffer_.append(piece, read);
        }
    }

  private:
    HANDLE in_;
    std::string buffer_;
};

// The clip as 8-bit RGB: itself when it is RGB32, else AviSynth's ConvertToRGB32 of it. Nothing,
// with AviSynth's words in `opening`, when AviSynth cannot convert it.
std::optional<AvsValue> AsRgb32(const AvisynthApi& api, void* env, const AvsValue& clip,
                                int pixelType, ScriptOpening& opening) {
    if (static_cast<uint32_t>(pixelType) == kRgb32) {
        return clip;
    }
    const AvsValue converted = api.Invoke(env, "ConvertToRGB32", clip, nullptr);
    if (converted.type == 'c') {
        return converted;
    }
    opening.Result = ScriptOpening::Outcome::Refused;
    opening.Error = converted.type == 'e' && converted.d.string != nullptr
                        ? converted.d.string
                        : "ConvertToRGB32 gave no clip";
    api.ReleaseValue(converted);
    return std::nullopt;
}

// Serves frames of `clip` until the requests end. One frame's memory, taken once: a frame record
// is written from it, its header put right before the pixels.
void Serve(const AvisynthApi& api, void* clip, int width, int height, int frames,
           RequestReader& requests, HANDLE out) {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    constexpr size_t kHeaderRoom = 80;
    std::vector<char> frameRecord(kHeaderRoom + rowBytes * static_cast<size_t>(height));
    char* const pixels = frameRecord.data() + kHeaderRoom;
    std::string record;
    while (const std::optional<std::string> line = requests.Line()) {
        const std::optional<int64_t> number = ReadFrameRequest(*line);
        if (!number) {
            return;
        }
        std::string_view written;
        if (*number >= frames) {
            record = WriteFrameErrorRecord(*number, "There is no frame " + std::to_string(*number) +
                                                        ": the clip has " + std::to_string(frames) +
                                                        " frames.");
            written = record;
        } else if (AvsVideoFrame* frame = api.GetFrame(clip, static_cast<int>(*number))) {
            const avs::FramePlane plane = api.Plane(frame);
            if (plane.Data == nullptr || plane.RowSize < static_cast<int>(rowBytes) ||
                plane.Height != height || plane.Pitch < plane.RowSize) {
                record = WriteFrameErrorRecord(*number,
                                               "AviSynth gave a frame of another size than the "
                                               "clip's.");
                written = record;
            } else {
                // RGB32 frames are stored bottom-up: the last row in memory is the top one.
                for (int y = 0; y < height; ++y) {
                    std::memcpy(pixels + rowBytes * static_cast<size_t>(y),
                                plane.Data + static_cast<ptrdiff_t>(plane.Pitch) * (height - 1 - y),
                                rowBytes);
                }
                const std::string header = WriteFrameRecordHeader(*number, width, height);
                std::memcpy(pixels - header.size(), header.data(), header.size());
                written = std::string_view(pixels - header.size(),
                                           header.size() + rowBytes * static_cast<size_t>(height));
            }
            api.ReleaseVideoFrame(frame);
        } else {
            const char* error = api.ClipGetError(clip);
            record = WriteFrameErrorRecord(
                *number, error != nullptr ? error : "AviSynth gave no frame and no reason.");
            written = record;
        }
        if (!WriteAll(out, written.data(), written.size())) {
            return;
        }
    }
}

}  // namespace

int ServeFrames(const std::string& requestsHandle, const std::string& answersHandle,
                const std::string& scriptPath, PreviewOf what) {
    avs::BecomeQuietChild();
    const HANDLE in = avs::ChildHandle(requestsHandle, STD_INPUT_HANDLE);
    const HANDLE out = avs::ChildHandle(answersHandle, STD_OUTPUT_HANDLE);
    if (in == nullptr || out == nullptr) {
        return 2;
    }
    AvisynthApi api;
    avs::OpenedScript script;
    ScriptOpening opening =
        avs::OpenWithAvisynth(api, scriptPath, &script, what == PreviewOf::Sources);
    std::optional<AvsValue> rgb;
    const ClipFacts facts = opening.Clip;
    if (opening.Result == ScriptOpening::Outcome::Opened &&
        PreviewFits(facts.Width, facts.Height)) {
        if (!api.ServesFrames()) {
            opening.Result = ScriptOpening::Outcome::NoAviSynth;
            opening.Error = "AviSynth.dll gives no frames through its C interface";
        } else {
            rgb = AsRgb32(api, script.Env, script.Clip, script.PixelType, opening);
        }
    }
    const std::string openingRecord = WriteOpeningRecord(opening);
    bool ok = WriteAll(out, openingRecord.data(), openingRecord.size());
    if (ok && rgb) {
        void* clip = api.TakeClip(*rgb, script.Env);
        const avs::AvsVideoInfo* info = api.GetVideoInfo(clip);
        RequestReader requests(in);
        Serve(api, clip, info->width, info->height, info->num_frames, requests, out);
    }
    ::CloseHandle(out);
    // Ends here, without unloading AviSynth and its plugins: a plugin's own clean-up may hang.
    ::TerminateProcess(::GetCurrentProcess(), ok ? 0 : 3);
    return ok ? 0 : 3;
}

}  // namespace morvek
