/*
 * Builds uncompressed AVI files in memory, at 25 frames a second. Put16 and Put32 write the
 * numbers, Chunk and List nest the pieces from the inside out, and Avi joins headers, frames and
 * index. The public functions differ in the callback that makes a frame's bytes; its result must
 * have exactly the size Avi computes, because the headers and the index state that size.
 */
#include "uncompressed_avi.h"

#include <cstdint>
#include <functional>

namespace morvek::test {

namespace {

// Lowest byte first whatever the host's order, as RIFF wants it: 40 becomes the bytes 40, 0, 0, 0.
void Put32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}
void Put16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}
// The size field leaves out the header and the padding, but chunks must start at even offsets:
// three bytes of data give a size of 3 and a chunk of 8 + 3 + 1 = 12 bytes.
std::string Chunk(const char* id, const std::string& data) {
    std::string chunk(id, 4);
    Put32(chunk, static_cast<uint32_t>(data.size()));
    chunk += data;
    if (data.size() % 2 != 0) {
        chunk += '\0';
    }
    return chunk;
}
// The type counts as data, so the list's size is four more than that of its contents.
std::string List(const char* type, const std::string& data) {
    return Chunk("LIST", std::string(type, 4) + data);
}
// Packed so that Put32 writes the four characters in reading order.
uint32_t FourCC(const char* code) {
    return static_cast<uint32_t>(static_cast<unsigned char>(code[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3])) << 24;
}

// An AVI of uncompressed frames, each one's bytes made by `makeFrame(i)`.
std::string Avi(int width, int height, int frames, bool yuy2,
                const std::function<std::string(int)>& makeFrame) {
    // Rows get no padding, so 24-bit frames need a width divisible by four to meet the bitmap rule
    // of four-byte rows: 16 pixels make 48 bytes.
    const uint32_t frameBytes = static_cast<uint32_t>(width * height * (yuy2 ? 2 : 3));
    std::string avih;
    // The main header, 14 values in fixed order: 40000 microseconds a frame are 25 frames a
    // second, hence the data rate of 25 frames' bytes.
    for (const uint32_t value :
         {40000u, frameBytes * 25, 0u, 0x10u /* has index */, static_cast<uint32_t>(frames), 0u, 1u,
          frameBytes, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0u, 0u, 0u,
          0u}) {
        Put32(avih, value);
    }
    std::string strh;
    // Rate 25 over scale 1 has to agree with the main header's frame time. The four 16-bit values
    // that follow are the frame's rectangle and complete the 56 bytes.
    for (const uint32_t value : {FourCC("vids"), yuy2 ? FourCC("YUY2") : 0u, 0u, 0u, 0u, 1u, 25u,
                                 0u, static_cast<uint32_t>(frames), frameBytes, 0xFFFFFFFFu, 0u}) {
        Put32(strh, value);
    }
    for (const int value : {0, 0, width, height}) {
        Put16(strh, static_cast<uint16_t>(value));
    }
    std::string strf;
    // A BITMAPINFOHEADER, which begins with its own size. The positive height declares RGB rows as
    // stored bottom-up, the order NumberedAvi writes them in.
    Put32(strf, 40);
    Put32(strf, static_cast<uint32_t>(width));
    Put32(strf, static_cast<uint32_t>(height));
    Put16(strf, 1);
    Put16(strf, yuy2 ? 16 : 24);
    Put32(strf, yuy2 ? FourCC("YUY2") : 0u);
    Put32(strf, frameBytes);
    for (int i = 0; i < 4; ++i) {
        Put32(strf, 0);
    }
    const char* frameId = yuy2 ? "00dc" : "00db";
    std::string movi;
    std::string index;
    for (int i = 0; i < frames; ++i) {
        // Offsets count from the "movi" of the list.
        const uint32_t offset = static_cast<uint32_t>(4 + movi.size());
        // The offset was taken before this append, so it points at the chunk's header: with 16 x
        // 16 RGB frames of 768 bytes, the first is at 4 and the second at 4 + 8 + 768 = 780.
        movi += Chunk(frameId, makeFrame(i));
        index += frameId;
        Put32(index, 0x10);  // key frame
        Put32(index, offset);
        Put32(index, frameBytes);
    }
    const std::string body =
        "AVI " +
        List("hdrl",
             Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf))) +
        List("movi", movi) + Chunk("idx1", index);
    return Chunk("RIFF", body);
}

}  // namespace

std::string UncompressedAvi(int width, int height, int frames, bool yuy2) {
    // Zero bytes are black in RGB but not in YUY2, whose neutral chroma is 128.
    const size_t bytes = static_cast<size_t>(width) * height * (yuy2 ? 2 : 3);
    return Avi(width, height, frames, yuy2, [&](int) { return std::string(bytes, '\0'); });
}

Bgr FrameColour(int frame) {
    // Six steps a channel, far apart: a colour is told from its neighbours after conversions.
    const auto level = [](int step) { return static_cast<uint8_t>(20 + 40 * (step % 6)); };
    // The frame number is split into base 6 digits, lowest first, so colours repeat only after 216
    // frames. Frame 45 is 1 * 36 + 1 * 6 + 3, which gives the levels 140, 60 and 60.
    return {level(frame), level(frame / 6), level(frame / 36)};
}

std::string ColouredAvi(int width, int height, int frames, int first) {
    return Avi(width, height, frames, false, [&](int i) {
        // Counting from `first` lets one file carry on where another stopped: after ten frames
        // from 0, the next file starts at 10.
        const Bgr colour = FrameColour(first + i);
        std::string bytes;
        bytes.reserve(static_cast<size_t>(width) * height * 3);
        for (int pixel = 0; pixel < width * height; ++pixel) {
            bytes += static_cast<char>(colour.Blue);
            bytes += static_cast<char>(colour.Green);
            bytes += static_cast<char>(colour.Red);
        }
        return bytes;
    });
}

// The levels stay within a byte up to frame 8; at frame 9 the first would be 280 and wraps to 24.
Bgr NumberedTop(int frame) {
    return {static_cast<uint8_t>(10 + 30 * frame), static_cast<uint8_t>(200 - 20 * frame),
            static_cast<uint8_t>(50 + 10 * frame)};
}

Bgr NumberedBottom(int frame) {
    return {static_cast<uint8_t>(250 - 10 * frame), static_cast<uint8_t>(5 * frame), 100};
}

std::string NumberedAvi(int width, int height, int frames) {
    return Avi(width, height, frames, false, [&](int i) {
        std::string bytes;
        bytes.reserve(static_cast<size_t>(width) * height * 3);
        // Bottom-up: the first row stored is the bottom one.
        for (int row = 0; row < height; ++row) {
            // An odd height gives its middle row to the bottom half: of 5 rows, 3 and 4 are the
            // top.
            const bool top = row >= height - height / 2;
            for (int x = 0; x < width; ++x) {
                const Bgr colour = x < kNumberedEdgeColumns ? kNumberedEdge
                                   : top                    ? NumberedTop(i)
                                                            : NumberedBottom(i);
                bytes += static_cast<char>(colour.Blue);
                bytes += static_cast<char>(colour.Green);
                bytes += static_cast<char>(colour.Red);
            }
        }
        return bytes;
    });
}

}  // namespace morvek::test
