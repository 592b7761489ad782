#pragma once

#include <optional>
#include <string>

#include "script/frame_size.h"

namespace morvek {

// What cropping needs to know of a source: the size of the frames AviSynth gets from it and
// whether they are RGB (any other source gives YUV, where crops go by even pixels).
struct SourceFrames {
    FrameSize Size;
    bool Rgb = false;
    friend bool operator==(const SourceFrames&, const SourceFrames&) = default;
};

// An AVI file by its header; a loader script written for MPEG video by the first file that its
// project lists. Nothing for any other source.
std::optional<SourceFrames> MeasureSource(const std::string& path);

}  // namespace morvek
