/*
 * Reads a WAV header by walking the RIFF chunks from the start of the file up to the first "data"
 * chunk. ReadFormat turns the "fmt " chunk into a WavHeader, and the walk adds where the samples
 * start, how many bytes they take and how many there are per channel. Bytes in memory and files on
 * disk are both wrapped in a ByteReader and take the same path. A refusal is a WavReading without
 * a Header, and its Problem is a phrase meant to be joined to a sentence about the file.
 */
#include "batch/wav_file.h"

#include <cstring>

#include "base/input_file.h"

namespace morvek {

namespace {

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;
constexpr uint32_t kUnknownSize = 0xFFFFFFFF;
constexpr uint64_t kFourGiB = uint64_t{1} << 32;
// Bounds the walk however many small chunks a file holds.
constexpr int kMaxChunks = 64;
// WAVEFORMATEX up to wBitsPerSample, and the extensible one up to its sub-format GUID.
constexpr size_t kFormatSize = 16;
constexpr size_t kExtensibleSize = 40;
// Every sub-format GUID ends as KSDATAFORMAT_SUBTYPE_PCM does; its first two bytes are the format.
constexpr unsigned char kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Four digits with the highest first, so 85 gives "0x0055".
std::string Hex(uint16_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 12; shift >= 0; shift -= 4) {
        text.push_back(kDigits[(value >> shift) & 0xF]);
    }
    return text;
}

WavReading Refused(std::string problem) {
    return {std::nullopt, std::move(problem)};
}

// The format record, or why it is none the samples can be counted by.
WavReading ReadFormat(ByteReader& reader, uint64_t pos, uint32_t size) {
    // Holds the longer, extensible record; a plain one fills only its first 16 bytes.
    char record[kExtensibleSize];
    if (size < kFormatSize || !reader.ReadWhole(pos, record, kFormatSize)) {
        return Refused("its format record is cut short");
    }
    WavHeader header;
    header.Format = Le16(record);
    header.Channels = Le16(record + 2);
    header.SampleRate = Le32(record + 4);
    header.BlockAlign = Le16(record + 12);
    header.BitsPerSample = Le16(record + 14);
    if (header.Format == kExtensible) {
        // The order matters: memcmp may look at the record only once the read has filled bytes 16
        // to 39. The sub-format GUID starts at byte 24, so its tail is the 14 bytes from 26 up to
        // 40.
        if (size < kExtensibleSize ||
            !reader.ReadWhole(pos + kFormatSize, record + kFormatSize,
                              kExtensibleSize - kFormatSize) ||
            std::memcmp(record + 26, kSubFormatTail, sizeof kSubFormatTail) != 0) {
            return Refused("its extensible format record is cut short or has no known sub-format");
        }
        // From here on an extensible file is judged by its sub-format, like a plain one.
        header.Format = Le16(record + 24);
    }
    if (header.Format != kPcm && header.Format != kFloat) {
        return Refused("its samples are in format " + Hex(header.Format) +
                       ", neither PCM nor IEEE float");
    }
    // PCM may have 8, 16, 24 or 32 bits, float 32 or 64.
    const bool sizeFits = header.Format == kPcm
                              ? header.BitsPerSample >= 8 && header.BitsPerSample <= 32 &&
                                    header.BitsPerSample % 8 == 0
                              : header.BitsPerSample == 32 || header.BitsPerSample == 64;
    // Two channels of 16 bits must give a BlockAlign of 4. A header that passes has a BlockAlign
    // of at least 1, which the division by it in ParseWavHeader relies on.
    if (header.Channels == 0 || header.SampleRate == 0 || !sizeFits ||
        header.BlockAlign != uint32_t{header.Channels} * header.BitsPerSample / 8) {
        return Refused("its format record holds no sample layout");
    }
    return {header, {}};
}

}  // namespace

WavReading ParseWavHeader(ByteReader& reader) {
    const std::optional<uint32_t> riff = RiffSize(reader, "WAVE");
    if (!riff) {
        return Refused("it has no RIFF/WAVE header");
    }
    const uint64_t fileSize = reader.Size();
    const uint32_t riffSize = *riff;
    const bool sizesUnknown = riffSize == 0 || riffSize == kUnknownSize;
    // The RIFF size leaves out the 8 bytes of its own id and size field. The sum is made in 64
    // bits, as it could wrap in 32.
    if (!sizesUnknown && uint64_t{riffSize} + 8 > fileSize) {
        return Refused("the file ends before the size its header gives");
    }
    const uint64_t riffEnd = sizesUnknown ? fileSize : uint64_t{riffSize} + 8;
    std::optional<WavHeader> format;
    // The first chunk follows "RIFF", the size and "WAVE", 4 bytes each.
    uint64_t pos = 12;
    for (int chunks = 0; chunks < kMaxChunks; ++chunks) {
        char chunk[8];
        if (pos + 8 > riffEnd || !reader.ReadWhole(pos, chunk, sizeof chunk)) {
            return Refused(format ? "it has no data chunk" : "it has no format record");
        }
        const uint32_t size = Le32(chunk + 4);
        const uint64_t dataStart = pos + 8;
        if (IsFourCc(chunk, "fmt ")) {
            WavReading reading = ReadFormat(reader, dataStart, size);
            if (!reading.Header) {
                return reading;
            }
            // A later "fmt " chunk ahead of the samples replaces an earlier one.
            format = reading.Header;
        } else if (IsFourCc(chunk, "data")) {
            if (!format) {
                return Refused("its samples come before their format record");
            }
            uint64_t dataBytes = size;
            // Cannot wrap below zero, because the chunk's header was found to end at or before
            // riffEnd.
            const uint64_t there = riffEnd - dataStart;
            // With 5 GiB of samples the size field wraps to 1 GiB; 5 - 1 is a whole 4 GiB, so all
            // that is there counts as samples. Any other difference means that something follows
            // the samples, and the size stands.
            if (sizesUnknown && (size == 0 || size == kUnknownSize ||
                                 (there > dataBytes && (there - dataBytes) % kFourGiB == 0))) {
                dataBytes = there;
            }
            if (dataBytes > there) {
                return Refused("the file ends before the samples its header gives");
            }
            WavHeader header = *format;
            header.DataOffset = dataStart;
            header.DataBytes = dataBytes;
            // A block cut off at the end is not counted: 10 bytes in blocks of 4 are 2 samples.
            header.Samples = dataBytes / header.BlockAlign;
            return {header, {}};
        }
        // A size that leads past riffEnd is caught by the check at the top of the next round.
        pos = NextRiffChunk(pos, size);
    }
    return Refused("it has no data chunk among its first chunks");
}

WavReading ParseWavHeader(std::string_view bytes) {
    MemoryReader reader(bytes);
    return ParseWavHeader(reader);
}

WavReading ReadWavHeader(const std::string& path) {
    InputFile file(path);
    if (!file.IsOpen()) {
        return Refused("it cannot be opened: " + file.FailureReason());
    }
    if (!file.IsRegularFile()) {
        return Refused("it is no file");
    }
    FileReader reader(file);
    return ParseWavHeader(reader);
}

}  // namespace morvek
