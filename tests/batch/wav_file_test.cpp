/*
 * Builds WAV files byte by byte and checks what ParseWavHeader and ReadWavHeader make of them.
 * Format or Extensible fills the format record, Chunk wraps it and the samples, and Wav puts the
 * RIFF header in front. A reading carries either a Header or a Problem that says why there is
 * none, so the tests look at Header before using its fields.
 */
#include "batch/wav_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace morvek {
namespace {

// Writes the lowest byte first and drops whatever does not fit: Le(700, 4) gives BC 02 00 00.
std::string Le(uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return out;
}

// The size field counts the data without its padding. "INFOodd" has 7 bytes, so the field says 7
// while the chunk takes 8 + 7 + 1 = 16 bytes.
std::string Chunk(const std::string& id, const std::string& data) {
    std::string chunk = id + Le(data.size(), 4) + data;
    if (data.size() % 2 != 0) {
        chunk.push_back('\0');
    }
    return chunk;
}

// Yields the 16-byte record. For 2 channels of 16 bits at 48000, align is 2 * 16 / 8 = 4 and the
// byte rate 192000; the product is taken in 64 bits so it cannot wrap before Le cuts it.
std::string Format(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return Le(format, 2) + Le(channels, 2) + Le(rate, 4) + Le(uint64_t{rate} * align, 4) +
           Le(align, 2) + Le(bits, 2);
}

// WAVE_FORMAT_EXTENSIBLE with the sub-format `sub`.
std::string Extensible(uint16_t sub, uint16_t channels, uint32_t rate, uint16_t bits) {
    // Makes 40 bytes: the 16 of Format, 10 more up to the sub-format's number, and a 14-byte tail.
    // The tail needs its explicit length because it contains zero bytes. A test below replaces
    // offset 30, which lies in that tail.
    return Format(0xFFFE, channels, rate, bits) + Le(22, 2) + Le(bits, 2) + Le(3, 4) + Le(sub, 2) +
           std::string("\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 14);
}

// The RIFF size covers "WAVE" and the chunks but not the first eight bytes, hence the + 4.
std::string Wav(const std::string& chunks) {
    return "RIFF" + Le(chunks.size() + 4, 4) + "WAVE" + chunks;
}

// Overwrites the four size bytes behind "RIFF"; the string is a copy, so the caller's stays as it
// was.
std::string WithRiffSize(std::string wav, uint32_t size) {
    return wav.replace(4, 4, Le(size, 4));
}

const std::string kStereo16 = Format(1, 2, 48000, 16);

TEST(WavHeader, CountsTheWholeSampleBlocksOfItsData) {
    struct Case {
        const char* name;
        std::string bytes;
        uint16_t format, channels, bits;
        uint64_t samples;
    };
    const std::string list = Chunk("LIST", "INFOodd");  // odd size: one byte of padding
    // Samples are counted per block over all channels: 4000 bytes / 4 = 1000 for 16-bit stereo, 48
    // / 24 = 2 for six 32-bit channels, 60 / 6 = 10 for 24-bit stereo. A partial block is dropped,
    // so 6 / 4 gives 1.
    const std::vector<Case> cases = {
        {"PCM", Wav(Chunk("fmt ", kStereo16) + Chunk("data", std::string(4000, 'a'))), 1, 2, 16,
         1000},
        {"other chunks first, one of odd size",
         Wav(list + Chunk("fmt ", kStereo16) + list + Chunk("data", std::string(40, 'a'))), 1, 2,
         16, 10},
        {"IEEE float",
         Wav(Chunk("fmt ", Format(3, 6, 48000, 32)) + Chunk("data", std::string(48, 'a'))), 3, 6,
         32, 2},
        {"extensible PCM",
         Wav(Chunk("fmt ", Extensible(1, 2, 44100, 24)) + Chunk("data", std::string(60, 'a'))), 1,
         2, 24, 10},
        {"extensible float",
         Wav(Chunk("fmt ", Extensible(3, 1, 44100, 32)) + Chunk("data", std::string(8, 'a'))), 3, 1,
         32, 2},
        {"a last block cut in half",
         Wav(Chunk("fmt ", kStereo16) + Chunk("data", std::string(6, 'a'))), 1, 2, 16, 1},
        {"empty data", Wav(Chunk("fmt ", kStereo16) + Chunk("data", "")), 1, 2, 16, 0},
        {"bytes after the RIFF",
         Wav(Chunk("fmt ", kStereo16) + Chunk("data", std::string(8, 'a'))) + "trailing junk", 1, 2,
         16, 2},
        // Sizes a writer left unpatched: the data runs to the end of the file.
        {"RIFF and data sizes 0",
         WithRiffSize(Wav(Chunk("fmt ", kStereo16)) + "data" + Le(0, 4) + std::string(400, 'a'), 0),
         1, 2, 16, 100},
        {"RIFF and data sizes 0xFFFFFFFF",
         WithRiffSize(
             Wav(Chunk("fmt ", kStereo16)) + "data" + Le(0xFFFFFFFF, 4) + std::string(400, 'a'),
             0xFFFFFFFF),
         1, 2, 16, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WavReading reading = ParseWavHeader(c.bytes);
        ASSERT_TRUE(reading.Header) << reading.Problem;
        EXPECT_EQ(reading.Header->Format, c.format);
        EXPECT_EQ(reading.Header->Channels, c.channels);
        EXPECT_EQ(reading.Header->BitsPerSample, c.bits);
        EXPECT_EQ(reading.Header->Samples, c.samples);
        // The samples start after the four-byte id and four-byte size. find takes the first "data"
        // in the file, so no chunk placed before it may contain that text.
        EXPECT_EQ(reading.Header->DataOffset, c.bytes.find("data") + 8);
    }
}

TEST(WavHeader, RefusesWhatHoldsNoWholeSamples) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string problem;
    };
    const std::string data = Chunk("data", std::string(40, 'a'));
    // 12 + 24 + 48 = 84 bytes, with a RIFF size of 76. The case that cuts two bytes off leaves 82,
    // less than the 76 + 8 the header promises.
    const std::string whole = Wav(Chunk("fmt ", kStereo16) + data);
    const std::vector<Case> cases = {
        {"nothing", "", "no RIFF/WAVE header"},
        {"the writer's bare start", std::string("RIFF\0\0\0\0WAVE", 12), "no format record"},
        {"an AVI", "RIFF" + Le(4, 4) + "AVI ", "no RIFF/WAVE header"},
        {"cut inside its samples", whole.substr(0, whole.size() - 2),
         "ends before the size its header gives"},
        {"data larger than the RIFF",
         Wav(Chunk("fmt ", kStereo16) + "data" + Le(100, 4) + std::string(40, 'a')),
         "ends before the samples"},
        {"no data chunk", Wav(Chunk("fmt ", kStereo16)), "no data chunk"},
        {"data before format", Wav(data + Chunk("fmt ", kStereo16)), "before their format"},
        {"format record cut short", Wav(Chunk("fmt ", kStereo16.substr(0, 14)) + data),
         "format record is cut short"},
        {"compressed", Wav(Chunk("fmt ", Format(0x55, 2, 48000, 16)) + data), "format 0x0055"},
        {"extensible of another kind",
         Wav(Chunk("fmt ", Extensible(1, 2, 48000, 16).replace(30, 1, "\x11")) + data),
         "no known sub-format"},
        {"no channels", Wav(Chunk("fmt ", Format(1, 0, 48000, 16)) + data), "no sample layout"},
        {"12-bit float", Wav(Chunk("fmt ", Format(3, 2, 48000, 12)) + data), "no sample layout"},
        {"a block size that is not the channels'",
         Wav(Chunk("fmt ", kStereo16.substr(0, 12) + Le(3, 2) + Le(16, 2)) + data),
         "no sample layout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WavReading reading = ParseWavHeader(c.bytes);
        EXPECT_FALSE(reading.Header);
        // Only a part of the message is compared, so the wording around it may change.
        EXPECT_NE(reading.Problem.find(c.problem), std::string::npos) << reading.Problem;
    }
}

// A long file's RIFF size left as 0xFFFFFFFF with its data size wrapped past 4 GiB: only the file's
// length tells the samples, so the reader stands on a file that says it is that long.
TEST(WavHeader, AWrappedDataSizeRunsToTheEndOfAnUnsizedFile) {
    // Claims 4 GiB + 400 bytes more than it holds, so no huge file is needed. This works as long
    // as the parser takes the length from Size() and does not need the samples themselves.
    class Long : public ByteReader {
      public:
        explicit Long(std::string head) : head_(std::move(head)) {}
        uint64_t Size() const override { return head_.size() + (uint64_t{1} << 32) + 400; }
        size_t ReadAt(uint64_t offset, char* out, size_t count) override {
            return MemoryReader(head_).ReadAt(offset, out, count);
        }

      private:
        std::string head_;
    };
    // 4 GiB + 400 cut to 32 bits is 400, the size written here. The head ends right after that
    // field, so everything Size() adds counts as samples.
    Long reader(WithRiffSize(Wav(Chunk("fmt ", kStereo16)) + "data" + Le(400, 4), 0xFFFFFFFF));

    const WavReading reading = ParseWavHeader(reader);

    ASSERT_TRUE(reading.Header) << reading.Problem;
    // 4294967696 bytes in blocks of 4 make 1073741924 samples.
    EXPECT_EQ(reading.Header->Samples, ((uint64_t{1} << 32) + 400) / 4);
}

TEST(WavHeader, ReadsAFileAndSaysWhyNot) {
    test::TempDir tmp;
    const std::string wav =
        tmp.Write("a.wav", Wav(Chunk("fmt ", kStereo16) + Chunk("data", std::string(400, 'a'))));
    const WavReading read = ReadWavHeader(wav);
    ASSERT_TRUE(read.Header) << read.Problem;
    EXPECT_EQ(read.Header->Samples, 100u);

    EXPECT_FALSE(ReadWavHeader(tmp / "missing.wav").Header);
    EXPECT_FALSE(ReadWavHeader(tmp / "missing.wav").Problem.empty());
    // A folder exists under its path but cannot be read as a file; it must give a reason instead
    // of a header, like the missing file above.
    const WavReading folder = ReadWavHeader(tmp.MakeDir("folder.wav"));
    EXPECT_FALSE(folder.Header);
    EXPECT_FALSE(folder.Problem.empty());
}

}  // namespace
}  // namespace morvek
