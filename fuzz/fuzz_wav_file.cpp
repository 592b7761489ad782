// The WAV header reader over arbitrary bytes: it never reads past the data, reads a bounded number
// of times, and gives the same answer over bytes in memory; what it gives fits in the data.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "batch/wav_file.h"
#include "checked_reader.h"
#include "fuzz_desktop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using morvek::fuzz::Fail;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Three reads per chunk at most (its header and the two parts of a format record), 64 chunks.
    morvek::fuzz::CheckedReader reader(bytes, 3 + 3 * 64);
    const morvek::WavReading checked = morvek::ParseWavHeader(reader);
    const morvek::WavReading plain = morvek::ParseWavHeader(bytes);
    if (checked.Header != plain.Header || checked.Problem != plain.Problem) {
        Fail("both readers give the same answer");
    }
    if (plain.Header.has_value() == !plain.Problem.empty()) {
        Fail("a header or a problem, never both or neither");
    }
    if (const auto& header = plain.Header) {
        if (header->DataOffset + header->DataBytes > size || header->BlockAlign == 0 ||
            header->Channels == 0 || header->SampleRate == 0) {
            Fail("the samples lie inside the file and have a layout");
        }
        if (header->Samples * header->BlockAlign > header->DataBytes ||
            header->DataBytes - header->Samples * header->BlockAlign >= header->BlockAlign) {
            Fail("the samples are the whole blocks of the data");
        }
        if (header->Format != 1 && header->Format != 3) {
            Fail("only PCM or IEEE float samples are counted");
        }
    }
    return 0;
}
