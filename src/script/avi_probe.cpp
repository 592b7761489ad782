#include "script/avi_probe.h"

#include <limits>

#include "base/byte_reader.h"
#include "base/input_file.h"

namespace morvek {

namespace {

// The main header's fields up to dwHeight; the whole header also holds four reserved words.
constexpr size_t kMainHeaderSize = 56;
constexpr size_t kWidthOffset = 32;
constexpr size_t kHeightOffset = 36;
// A BITMAPINFOHEADER up to biCompression.
constexpr size_t kBitmapHeaderPrefix = 20;
constexpr size_t kBitmapWidthOffset = 4;
constexpr size_t kBitmapHeightOffset = 8;
constexpr size_t kBitCountOffset = 14;
constexpr size_t kCompressionOffset = 16;
// An AVISTREAMHEADER up to dwLength, the stream's length in its own units: frames for video.
constexpr size_t kStreamHeaderPrefix = 36;
constexpr size_t kLengthOffset = 32;
// Its compressions that store plain RGB pixels.
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
// Real files put the main header within the first few chunks; a file that makes us walk more is
// refused rather than followed to its end.
constexpr int kMaxChunks = 256;

// Where the data of a chunk that starts at `dataStart` ends inside a container ending at
// `limit`. A size of 0, or one running past the container, is what a writer leaves when it
// cannot go back to patch it (output to a pipe, an interrupted recording): the chunk then runs to
// the end of its container.
uint64_t DataEnd(uint64_t dataStart, uint32_t size, uint64_t limit) {
    if (size == 0 || dataStart + size > limit) {
        return limit;
    }
    return dataStart + size;
}

class ChunkWalker {
  public:
    explicit ChunkWalker(ByteReader& reader) : reader_(reader) {}

    std::optional<AviHeader> Run() {
        const std::optional<uint32_t> riffSize = RiffSize(reader_, "AVI ");
        if (!riffSize) {
            return std::nullopt;
        }
        const uint64_t riffEnd = DataEnd(8, *riffSize, reader_.Size());
        for (uint64_t pos = 12; pos + 8 <= riffEnd && chunksLeft_-- > 0;) {
            char chunk[12];
            if (!reader_.ReadWhole(pos, chunk, 8)) {
                return std::nullopt;
            }
            const uint32_t size = Le32(chunk + 4);
            if (IsFourCc(chunk, "LIST") && pos + 12 <= riffEnd) {
                if (!reader_.ReadWhole(pos + 8, chunk + 8, 4)) {
                    return std::nullopt;
                }
                if (IsFourCc(chunk + 8, "hdrl")) {
                    WalkHeaderList(pos + 12, DataEnd(pos + 8, size, riffEnd));
                    if (!size_) {
                        return std::nullopt;
                    }
                    return AviHeader{streamSize_.value_or(*size_), video_, frames_};
                }
            }
            pos = NextRiffChunk(pos, size);
        }
        return std::nullopt;
    }

  private:
    // The main header and the stream lists. A walk that ends early (a cut file) keeps what it
    // found so far.
    void WalkHeaderList(uint64_t pos, uint64_t listEnd) {
        for (; pos + 8 <= listEnd && chunksLeft_-- > 0 && !(size_ && video_);) {
            char chunk[12];
            if (!reader_.ReadWhole(pos, chunk, 8)) {
                return;
            }
            const uint32_t size = Le32(chunk + 4);
            const uint64_t dataEnd = DataEnd(pos + 8, size, listEnd);
            if (IsFourCc(chunk, "avih")) {
                if (!ReadMainHeader(pos + 8, size, listEnd)) {
                    return;
                }
            } else if (IsFourCc(chunk, "LIST") && !video_ && pos + 12 <= dataEnd) {
                if (!reader_.ReadWhole(pos + 8, chunk + 8, 4)) {
                    return;
                }
                if (IsFourCc(chunk + 8, "strl")) {
                    ReadStreamList(pos + 12, dataEnd);
                }
            }
            pos = NextRiffChunk(pos, size);
        }
    }

    bool ReadMainHeader(uint64_t dataStart, uint32_t size, uint64_t listEnd) {
        char main[kMainHeaderSize];
        if (size < kMainHeaderSize || dataStart + kMainHeaderSize > listEnd ||
            !reader_.ReadWhole(dataStart, main, sizeof main)) {
            return false;
        }
        const uint32_t width = Le32(main + kWidthOffset);
        const uint32_t height = Le32(main + kHeightOffset);
        // The caller works with signed 32-bit sizes; a larger value is no frame size.
        constexpr uint32_t kMax = std::numeric_limits<int32_t>::max();
        if (width > kMax || height > kMax) {
            return false;
        }
        size_ = FrameSize{static_cast<int32_t>(width), static_cast<int32_t>(height)};
        return true;
    }

    // A stream list holds the stream header (its type first) and then the format record.
    void ReadStreamList(uint64_t pos, uint64_t listEnd) {
        bool isVideo = false;
        std::optional<int64_t> frames;
        for (; pos + 8 <= listEnd && chunksLeft_-- > 0;) {
            char chunk[8];
            if (!reader_.ReadWhole(pos, chunk, sizeof chunk)) {
                return;
            }
            const uint32_t size = Le32(chunk + 4);
            if (IsFourCc(chunk, "strh")) {
                char type[4];
                if (size < sizeof type || pos + 8 + sizeof type > listEnd ||
                    !reader_.ReadWhole(pos + 8, type, sizeof type)) {
                    return;
                }
                isVideo = IsFourCc(type, "vids");
                char header[kStreamHeaderPrefix];
                if (isVideo && size >= sizeof header && pos + 8 + sizeof header <= listEnd &&
                    reader_.ReadWhole(pos + 8, header, sizeof header)) {
                    frames = Le32(header + kLengthOffset);
                }
            } else if (IsFourCc(chunk, "strf")) {
                char bitmap[kBitmapHeaderPrefix];
                if (isVideo && size >= sizeof bitmap && pos + 8 + sizeof bitmap <= listEnd &&
                    reader_.ReadWhole(pos + 8, bitmap, sizeof bitmap)) {
                    video_ = VideoFormat{Le32(bitmap + kCompressionOffset),
                                         Le16(bitmap + kBitCountOffset)};
                    streamSize_ = BitmapSize(bitmap);
                    frames_ = frames;
                }
                // Only the first stream list's record is its format.
                return;
            }
            pos = NextRiffChunk(pos, size);
        }
    }

    // The size of the frames the stream's decoder gives, which is what a source filter opening
    // the first video stream gets; the main header may carry another stream's size. A negative
    // height marks frames stored top down. Nothing for a size no frame can have.
    static std::optional<FrameSize> BitmapSize(const char* bitmap) {
        const auto width = static_cast<int32_t>(Le32(bitmap + kBitmapWidthOffset));
        const auto height = static_cast<int32_t>(Le32(bitmap + kBitmapHeightOffset));
        if (width <= 0 || height == 0 || height == std::numeric_limits<int32_t>::min()) {
            return std::nullopt;
        }
        return FrameSize{width, height < 0 ? -height : height};
    }

    ByteReader& reader_;
    int chunksLeft_ = kMaxChunks;
    std::optional<FrameSize> size_;
    std::optional<FrameSize> streamSize_;
    std::optional<VideoFormat> video_;
    std::optional<int64_t> frames_;
};

}  // namespace

bool IsUncompressedRgb(const VideoFormat& format) {
    return format.Compression == kBiRgb || format.Compression == kBiBitfields;
}

std::optional<AviHeader> ParseAviFrameSize(ByteReader& reader) {
    return ChunkWalker(reader).Run();
}

std::optional<AviHeader> ParseAviFrameSize(std::string_view bytes) {
    MemoryReader reader(bytes);
    return ParseAviFrameSize(reader);
}

std::optional<AviHeader> ProbeAviFrameSize(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    // Opening does not wait, and only a plain file is read: a named pipe or a device under the
    // name must not stall the window.
    InputFile file(path);
    if (!file.IsRegularFile()) {
        return std::nullopt;
    }
    FileReader reader(file);
    return ParseAviFrameSize(reader);
}

}  // namespace morvek
