// Stands in for the WAV extractor: records its call and writes the WAV named by its second
// argument: 48000 samples of 48 kHz 16-bit stereo (1 s). For an input whose file name holds
// "short" only half of them, for "broken" the bare start of a header that a writer stopped after,
// for "silent" a WAV without samples.
#include <cstdint>

#include "record.h"

namespace {

std::string Le(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return out;
}

std::string Wav(uint32_t samples) {
    const std::string format =
        Le(1, 2) + Le(2, 2) + Le(48000, 4) + Le(48000 * 4, 4) + Le(4, 2) + Le(16, 2);
    const std::string data(samples * 4, '\0');
    const std::string chunks =
        "fmt " + Le(16, 4) + format + "data" + Le(static_cast<uint32_t>(data.size()), 4) + data;
    return "RIFF" + Le(static_cast<uint32_t>(chunks.size() + 4), 4) + "WAVE" + chunks;
}

}  // namespace

int main(int argc, char** argv) {
    morvek_tools::Record("avs2wav", argc, argv);
    if (argc < 3) {
        return 1;
    }
    using morvek_tools::NameHolds;
    const std::string input = argv[1];
    const std::string wav = NameHolds(input, "broken")   ? std::string("RIFF\0\0\0\0WAVE", 12)
                            : NameHolds(input, "short")  ? Wav(24000)
                            : NameHolds(input, "silent") ? Wav(0)
                                                         : Wav(48000);
    return morvek_tools::WriteFile(argv[2], wav) ? 0 : 1;
}
