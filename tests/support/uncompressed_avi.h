#pragma once

#include <string>

namespace morvek::test {

// An AVI file of black uncompressed frames at 25 fps, which Video for Windows reads without a
// codec: bottom-up RGB24, or YUY2.
std::string UncompressedAvi(int width, int height, int frames, bool yuy2);

}  // namespace morvek::test
