#pragma once

#include <cstdint>

namespace morvek {

// The width and height of a video's frames in pixels, as a source's header gives them.
struct FrameSize {
    int32_t Width = 0;
    int32_t Height = 0;
    friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

}  // namespace morvek
