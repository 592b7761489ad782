#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/byte_reader.h"

namespace morvek {

// What a WAV file's header says of its samples.
struct WavHeader {
    uint16_t Format = 0;  // 1: integer PCM, 3: IEEE float (the sub-format of an extensible one)
    uint16_t Channels = 0;
    uint32_t SampleRate = 0;
    uint16_t BitsPerSample = 0;
    uint16_t BlockAlign = 0;  // bytes of one sample of every channel
    uint64_t DataOffset = 0;  // where the samples start in the file
    uint64_t DataBytes = 0;   // the bytes of samples in the file
    uint64_t Samples = 0;     // per channel: whole blocks of DataBytes
    friend bool operator==(const WavHeader&, const WavHeader&) = default;
};

// A WAV header read, or why the file is none that holds samples whole.
struct WavReading {
    std::optional<WavHeader> Header;
    std::string Problem;
};

// Reads the header of a RIFF/WAVE file as the extractor writes it: a "fmt " chunk (PCM, IEEE
// float, or WAVE_FORMAT_EXTENSIBLE with either as sub-format) and then the "data" chunk, with any
// other chunks before them skipped (a chunk of odd size is followed by one byte of padding).
//
// A file longer than its RIFF size says is read to that size. A writer that cannot come back to
// patch the sizes (output to a pipe, a file past 4 GiB) leaves a RIFF size of 0 or 0xFFFFFFFF:
// the RIFF then ends with the file, and its data chunk, when it is the last one, runs to the end
// of the file if its own size is 0, 0xFFFFFFFF, or short of what is there by whole multiples of
// 4 GiB (the size wrapped). Anything else that runs past the end of the file (the RIFF, a chunk's
// header, the format record, the samples) is a file cut short, and refused. Walks at most 64
// chunks, reading only their headers and the format record.
WavReading ParseWavHeader(ByteReader& reader);
WavReading ParseWavHeader(std::string_view bytes);

// The same for a file; a name that is no regular file, or cannot be read, gives why.
WavReading ReadWavHeader(const std::string& path);

}  // namespace morvek
