/*
 * Drives the AviSynth C interface for tests: a script file goes in, and facts about its clip or
 * the colours of its frames come out. Both public imports go through OpenClip, then FetchFrame,
 * and release the clip themselves before they return. A script's failure travels as text in the
 * result's Error, and an empty Error is what lets the frame loops go on. Only a failed environment
 * throws.
 */
#include "avisynth_core.h"

#include <avisynth_c.h>

#include <stdexcept>

namespace morvek::test {

namespace {

std::string PixelType(const AVS_VideoInfo* info) {
    if (avs_is_yuy2(info)) {
        return "YUY2";
    }
    if (avs_is_yv12(info)) {
        return "YV12";
    }
    if (avs_is_rgb32(info)) {
        return "RGB32";
    }
    if (avs_is_rgb24(info)) {
        return "RGB24";
    }
    return "other";
}

// Frame `frame` of `clip`, which the caller releases; AviSynth's message in `error` when it
// could not be made.
AVS_VideoFrame* FetchFrame(AVS_Clip* clip, int frame, std::string& error) {
    AVS_VideoFrame* fetched = avs_get_frame(clip, frame);
    // The message is copied into a string, so it outlives the clip. Without a message, `error`
    // keeps what it held.
    if (const char* message = avs_clip_get_error(clip)) {
        error = message;
    }
    return fetched;
}

}  // namespace

AvisynthCore::AvisynthCore() : env_(avs_create_script_environment(AVISYNTH_INTERFACE_VERSION)) {
    if (const char* error = avs_get_error(env_)) {
        // Copied first, because the text belongs to the environment deleted next. That deletion
        // has to happen here: a constructor that throws gets no destructor call.
        const std::string message = error;
        avs_delete_script_environment(env_);
        throw std::runtime_error("AviSynth gives no script environment: " + message);
    }
}

AvisynthCore::~AvisynthCore() {
    avs_delete_script_environment(env_);
}

AVS_Clip* AvisynthCore::OpenClip(const std::string& path, std::string& error) {
    AVS_Value argument = avs_new_value_string(path.c_str());
    AVS_Value value = avs_invoke(env_, "Import", argument, nullptr);
    AVS_Clip* clip = nullptr;
    if (avs_is_error(value)) {
        error = avs_as_error(value);
    } else if (!avs_is_clip(value)) {
        error = "the script gives no clip";
    } else {
        clip = avs_take_clip(value, env_);
    }
    // Released on every path, after the error text was copied or the clip taken; a taken clip
    // holds its own reference.
    avs_release_value(value);
    return clip;
}

Evaluation AvisynthCore::Import(const std::string& path) {
    Evaluation result;
    AVS_Clip* clip = OpenClip(path, result.Error);
    if (clip == nullptr) {
        return result;
    }
    const AVS_VideoInfo* info = avs_get_video_info(clip);
    result.Frames = info->num_frames;
    result.Width = info->width;
    result.Height = info->height;
    result.PixelType = PixelType(info);
    result.HasAudio = avs_has_audio(info) != 0;
    // For 100 frames these are 0, 50 and 99; a clip of one frame fetches frame 0 three times.
    for (const int frame : {0, result.Frames / 2, result.Frames - 1}) {
        AVS_VideoFrame* fetched = FetchFrame(clip, frame, result.Error);
        if (fetched != nullptr) {
            avs_release_video_frame(fetched);
        }
        if (!result.Error.empty()) {
            break;
        }
    }
    avs_release_clip(clip);
    return result;
}

FrameColours AvisynthCore::ImportColours(const std::string& path) {
    FrameColours result;
    AVS_Clip* clip = OpenClip(path, result.Error);
    if (clip == nullptr) {
        return result;
    }
    const AVS_VideoInfo* info = avs_get_video_info(clip);
    // The error also keeps the loop below from starting, so no other layout is read as four bytes
    // a pixel, while the clip is still released.
    if (!avs_is_rgb32(info)) {
        result.Error = "the clip is not RGB32";
    }
    for (int frame = 0; frame < info->num_frames && result.Error.empty(); ++frame) {
        AVS_VideoFrame* fetched = FetchFrame(clip, frame, result.Error);
        if (fetched != nullptr) {
            // Blue, green, red and alpha.
            const unsigned char* pixel = avs_get_read_ptr_p(fetched, AVS_DEFAULT_PLANE);
            // Bytes 40, 71, 250 become 0xFA4728; alpha is dropped.
            result.Colours.push_back(static_cast<uint32_t>(pixel[2]) << 16 |
                                     static_cast<uint32_t>(pixel[1]) << 8 | pixel[0]);
            avs_release_video_frame(fetched);
        }
    }
    avs_release_clip(clip);
    return result;
}

}  // namespace morvek::test
