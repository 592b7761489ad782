#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvek {

struct FrameSize {
    int32_t Width = 0;
    int32_t Height = 0;
    friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

// The frame width and height that an AVI file's main header reports; nothing for anything that
// is not a complete AVI main header. Reads the header only.
std::optional<FrameSize> ProbeAviFrameSize(const std::string& path);

// Random access to the bytes of a file, so that the parser reads only the few bytes it needs.
class ByteReader {
  public:
    virtual ~ByteReader() = default;
    virtual uint64_t Size() const = 0;
    // Fills `out` with up to `count` bytes from `offset`; gives how many were read.
    virtual size_t ReadAt(uint64_t offset, char* out, size_t count) = 0;
};

// The parser behind ProbeAviFrameSize. It walks a bounded number of chunks, skips what it does
// not need without reading it, and never reads past the end of the data, of the RIFF or of a
// chunk.
std::optional<FrameSize> ParseAviFrameSize(ByteReader& reader);
// The same over bytes in memory (the start of a file, or a whole one).
std::optional<FrameSize> ParseAviFrameSize(std::string_view bytes);

}  // namespace morvek
