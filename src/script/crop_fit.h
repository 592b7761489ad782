#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace morvek {

// What the width and height fields hold when the source could not be measured.
inline constexpr std::string_view kSizeUnknown = "?";

// The crop along one axis: what comes off the near side (left, top) and the far side (right,
// bottom), and how much is kept; nothing kept is known when the source's size is not.
struct AxisCrop {
    int64_t Near = 0;
    int64_t Far = 0;
    std::optional<int64_t> Kept;
    friend bool operator==(const AxisCrop&, const AxisCrop&) = default;
};

// Brings the clipping of a job to a crop that AviSynth accepts for the source. For RGB frames
// any pixel will do: the surplus of the width over a multiple of four goes to the left. YUV
// frames are cut by even pixels: left and top are rounded up to even, the kept width down to a
// multiple of four and the kept height down to even, and the pixels this frees come off the
// right and the bottom. Without a size, only the four insets are rounded up to even, which is
// safe on every format.
AxisCrop FitWidth(int64_t left, int64_t right, std::optional<int64_t> sourceWidth, bool rgb);
AxisCrop FitHeight(int64_t top, int64_t bottom, std::optional<int64_t> sourceHeight, bool rgb);

}  // namespace morvek
