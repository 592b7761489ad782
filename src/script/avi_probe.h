#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/byte_reader.h"
#include "script/frame_size.h"

namespace morvek {

// How the first video stream stores its frames: the compression and bit count of its
// BITMAPINFOHEADER.
struct VideoFormat {
    uint32_t Compression = 0;
    uint16_t BitCount = 0;
    friend bool operator==(const VideoFormat&, const VideoFormat&) = default;
};

// Uncompressed RGB: the only video a Video for Windows source hands on as RGB; every codec
// decodes to a YUV format.
bool IsUncompressedRgb(const VideoFormat& format);

struct AviHeader {
    FrameSize Size;
    // Nothing when the header holds no video stream with a complete format record.
    std::optional<VideoFormat> Video;
    // The length of that stream in frames, from its stream header: what a Video for Windows
    // source reports, for OpenDML files too. Nothing where the header does not hold it.
    std::optional<int64_t> Frames;
    friend bool operator==(const AviHeader&, const AviHeader&) = default;
};

// The frame width and height of an AVI file's first video stream, the one a source filter opens,
// from its format record, or from the main header when the stream has no usable record (the main
// header of a file with several video streams may carry another stream's size); with the format
// of that stream and its frame count. Nothing for anything that is not a complete AVI main header.
// Reads the header only, in one walk over its chunks.
std::optional<AviHeader> ProbeAviFrameSize(const std::string& path);

// The parser behind ProbeAviFrameSize. It walks a bounded number of chunks, skips what it does
// not need without reading it, and never reads past the end of the data, of the RIFF or of a
// chunk.
std::optional<AviHeader> ParseAviFrameSize(ByteReader& reader);
// The same over bytes in memory (the start of a file, or a whole one).
std::optional<AviHeader> ParseAviFrameSize(std::string_view bytes);

}  // namespace morvek
