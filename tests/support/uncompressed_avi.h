#pragma once

#include <cstdint>
#include <string>

namespace morvek::test {

// An AVI file of black uncompressed frames at 25 fps, which Video for Windows reads without a
// codec: bottom-up RGB24, or YUY2.
std::string UncompressedAvi(int width, int height, int frames, bool yuy2);

// A pixel's colour.
struct Bgr {
    uint8_t Blue = 0, Green = 0, Red = 0;
    friend bool operator==(const Bgr&, const Bgr&) = default;
};

// An AVI of uncompressed RGB24 frames in which every frame has colours of its own: its top half
// NumberedTop(frame), its bottom half (the smaller half of an odd height) NumberedBottom(frame),
// and the first kNumberedEdgeColumns columns kNumberedEdge. At most 8 frames.
std::string NumberedAvi(int width, int height, int frames);
Bgr NumberedTop(int frame);
Bgr NumberedBottom(int frame);
inline constexpr Bgr kNumberedEdge{255, 255, 255};
inline constexpr int kNumberedEdgeColumns = 16;

// An AVI of uncompressed RGB24 frames, each of one colour all over: frame i has
// FrameColour(first + i), so that the frames of several files can differ too (first + frames at
// most 216).
std::string ColouredAvi(int width, int height, int frames, int first = 0);
Bgr FrameColour(int frame);

}  // namespace morvek::test
