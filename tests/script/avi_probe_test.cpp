/*
 * Checks what the AVI header reader answers for sample files, for headers put together in memory,
 * and for a simulated file of 8 GiB. The in-memory headers grow from the inside out: Chunk writes
 * an id, a size and data, List and Riff wrap chunks into containers, and MainHeader and StreamList
 * fill in the records. SizedChunk and WithRiffSize write sizes that need not match the data. The
 * results are compared as optionals, so a refused file is an expected value like the others.
 * LargeFile counts reads, which shows that the parser steps over data instead of reading it.
 */
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "script/avi_probe.h"
#include "temp_dir.h"
#include "test_platform.h"

namespace morvek {
namespace {

using test::TempDir;

const std::string kAviDir = MORVEK_TEST_DATA_DIR "avi/";

// Carries a missing header over as nullopt, so that one comparison covers both a wrong size and a
// wrong refusal.
std::optional<FrameSize> SizeOf(const std::optional<AviHeader>& header) {
    return header ? std::optional(header->Size) : std::nullopt;
}

// Packs four characters with the first in the lowest byte, as the code reads when loaded from a
// little-endian file: "YUY2" becomes 0x32595559. The casts to unsigned char keep a character above
// 0x7F from spreading its sign bit over the higher bytes. The array of five, four characters and
// the closing zero, makes a literal of another length fail to compile.
constexpr uint32_t FourCc(const char (&code)[5]) {
    return static_cast<uint32_t>(static_cast<unsigned char>(code[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3])) << 24;
}

TEST(ProbeAviFrameSize, AnswersWithTheFirstVideoStreamsSizeOfRealFiles) {
    struct Case {
        const char* file;
        std::optional<FrameSize> size;
    };
    const Case cases[] = {
        {"pal_720x576.avi", FrameSize{720, 576}},
        // Stored top down: a negative height in the stream's format record.
        {"rgb32_720x576.avi", FrameSize{720, 576}},
        {"cif_352x288_audio.avi", FrameSize{352, 288}},
        {"odd_719x575_audio.avi", FrameSize{719, 575}},
        {"hd_1920x1080.avi", FrameSize{1920, 1080}},
        // The writer puts the last video stream's size, 320x240, into the main header; a source
        // filter opens the first.
        {"two_video_streams.avi", FrameSize{720, 576}},
        // RIFF size 0xFFFFFFFF, far past the end of the file.
        {"piped_640x480.avi", FrameSize{640, 480}},
        {"cut_inside_avih.avi", std::nullopt},
        {"cut_before_avih.avi", std::nullopt},
        {"form_avix.avi", std::nullopt},
        {"not_riff.avi", std::nullopt},
        {"empty.avi", std::nullopt},
        {"sound.wav", std::nullopt},
        {"program.mpg", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SizeOf(ProbeAviFrameSize(kAviDir + c.file)), c.size) << c.file;
    }
}

TEST(ProbeAviFrameSize, TellsTheFirstVideoStreamsFormatAndWhetherItIsPlainRgb) {
    struct Case {
        const char* file;
        VideoFormat format;
        bool rgb;
    };
    // Compression 0 is plain RGB. The YUY2 case has to be false although it is not compressed
    // either, since its pixels are not RGB.
    const Case cases[] = {
        {"rgb32_720x576.avi", {0, 32}, true},
        {"rgb24_720x576.avi", {0, 24}, true},
        {"yuy2_720x576.avi", {FourCc("YUY2"), 16}, false},
        {"pal_720x576.avi", {FourCc("FFV1"), 24}, false},
        {"cif_352x288_audio.avi", {FourCc("FMP4"), 24}, false},
        // The first of two video streams, 720x576 in FFV1.
        {"two_video_streams.avi", {FourCc("FFV1"), 24}, false},
    };
    for (const auto& c : cases) {
        const auto header = ProbeAviFrameSize(kAviDir + c.file);
        // Stops the test before the dereferences below when the header or its format is missing.
        ASSERT_TRUE(header && header->Video) << c.file;
        EXPECT_EQ(*header->Video, c.format) << c.file;
        EXPECT_EQ(IsUncompressedRgb(*header->Video), c.rgb) << c.file;
    }
}

TEST(ProbeAviFrameSize, GivesNoAnswerForNamesThatAreNoRegularFile) {
    TempDir dir;
    // A named pipe without a writer would block a plain open or read.
    const test::WriterlessPipe pipe(dir.Path());
    EXPECT_EQ(ProbeAviFrameSize(pipe.Path()), std::nullopt);
    EXPECT_EQ(ProbeAviFrameSize(""), std::nullopt);
    EXPECT_EQ(ProbeAviFrameSize(dir.Path()), std::nullopt);
    EXPECT_EQ(ProbeAviFrameSize(dir / "missing.avi"), std::nullopt);
}

TEST(ParseAviFrameSize, EveryPrefixShorterThanTheWholeMainHeaderIsRefused) {
    const std::string file = test::ReadAll(kAviDir + "pal_720x576.avi");
    // The main header's data occupies bytes 32 to 87.
    for (size_t length = 0; length <= 120; ++length) {
        const auto size = ParseAviFrameSize(std::string_view(file).substr(0, length));
        // The data starts at 12 bytes of RIFF header + 12 of LIST header + 8 of chunk header = 32
        // and is 56 bytes long, so 88 is the first length that holds it whole. The sizes in the
        // RIFF and LIST headers still speak of the uncut file, so the parser has to accept
        // containers that claim more than is there.
        if (length < 88) {
            EXPECT_EQ(size, std::nullopt) << length;
        } else {
            EXPECT_EQ(SizeOf(size), (FrameSize{720, 576})) << length;
        }
    }
}

// Builders for headers no encoder writes.
std::string Le32(uint32_t value) {
    std::string bytes(4, '\0');
    // Lowest byte first, whatever the byte order of the machine: 40000, which is 0x9C40, gives 40
    // 9C 00 00.
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>(value >> (8 * i));
    }
    return bytes;
}

// Writes a well-formed chunk. The size field counts the data alone, and an odd length gets one pad
// byte that the size leaves out: "odd" is stored with size 3 and takes 4 + 4 + 3 + 1 = 12 bytes. A
// parser that forgets the pad byte reads the next id one byte too early.
std::string Chunk(std::string_view id, std::string_view data) {
    std::string chunk =
        std::string(id) + Le32(static_cast<uint32_t>(data.size())) + std::string(data);
    if (data.size() % 2 != 0) {
        chunk += '\0';
    }
    return chunk;
}

// Writes the size as given, whatever the length of the data, and adds no pad byte.
std::string SizedChunk(std::string_view id, uint32_t size, std::string_view data) {
    return std::string(id) + Le32(size) + std::string(data);
}

// The list type is part of the data, so the size is four more than the children take.
std::string List(std::string_view type, std::string_view children) {
    return Chunk("LIST", std::string(type) + std::string(children));
}

// Makes the main header chunk with the width at byte 32 of its data and the height at byte 36.
// Both fit from 40 bytes on, so a header of size 40 holds a full frame size and is still shorter
// than the required 56.
std::string MainHeader(uint32_t width, uint32_t height, size_t size = 56) {
    std::string data(size, '\0');
    data.replace(0, 4, Le32(40000));
    if (size >= 40) {
        data.replace(32, 4, Le32(width));
        data.replace(36, 4, Le32(height));
    }
    return Chunk("avih", data);
}

std::string Riff(std::string_view form, std::string_view children) {
    return Chunk("RIFF", std::string(form) + std::string(children));
}

// The RIFF size sits in bytes 4 to 7. The file is taken by value, so the string passed in can be
// used again by other cases.
std::string WithRiffSize(std::string file, uint32_t size) {
    file.replace(4, 4, Le32(size));
    return file;
}

TEST(ParseAviFrameSize, WalksTheChunkLayoutsWritersProduce) {
    const std::string hdrl = List("hdrl", MainHeader(704, 480) + List("strl", Chunk("strh", "x")));
    const std::string movi = List("movi", Chunk("00dc", std::string(301, 'v')));
    const std::string plain = Riff("AVI ", hdrl + movi);
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<FrameSize> size;
    };
    // Size 0 and sizes past the end count as open-ended, but a smaller size is a real limit. The
    // list of 4 + 8 + 40 = 52 bytes ends after 40 of the main header's 56 bytes: width and height
    // lie inside it, and the answer is still nullopt. A RIFF size of 4 covers just the form type,
    // which leaves hdrl outside.
    const Case cases[] = {
        {"plain", plain, FrameSize{704, 480}},
        {"junk before hdrl", Riff("AVI ", Chunk("JUNK", std::string(2048, '\0')) + hdrl),
         FrameSize{704, 480}},
        {"junk before avih inside hdrl",
         Riff("AVI ", List("hdrl", Chunk("JUNK", "pad") + MainHeader(704, 480))),
         FrameSize{704, 480}},
        {"odd-size chunks followed by their pad byte",
         Riff("AVI ", Chunk("JUNK", "odd") + Chunk("ISFT", "Lavf") + Chunk("JUNK", "x") + hdrl),
         FrameSize{704, 480}},
        {"riff size 0", WithRiffSize(plain, 0), FrameSize{704, 480}},
        {"riff size past the end", WithRiffSize(plain, 0xFFFFFFF0), FrameSize{704, 480}},
        {"hdrl size 0", Riff("AVI ", SizedChunk("LIST", 0, "hdrl" + MainHeader(704, 480))),
         FrameSize{704, 480}},
        {"OpenDML: extension RIFF after the first",
         plain + Riff("AVIX", List("movi", Chunk("00dc", "frame"))), FrameSize{704, 480}},
        {"largest signed sizes", Riff("AVI ", List("hdrl", MainHeader(0x7FFFFFFF, 0x7FFFFFFF))),
         FrameSize{0x7FFFFFFF, 0x7FFFFFFF}},
        {"sizes beyond signed 32 bits", Riff("AVI ", List("hdrl", MainHeader(0x80000000, 480))),
         std::nullopt},
        {"OpenDML extension RIFF alone", Riff("AVIX", hdrl), std::nullopt},
        {"main header shorter than 56 bytes", Riff("AVI ", List("hdrl", MainHeader(704, 480, 40))),
         std::nullopt},
        {"main header running past its list",
         Riff("AVI ", SizedChunk("LIST", 4 + 8 + 40, "hdrl" + MainHeader(704, 480))), std::nullopt},
        {"hdrl outside a riff that ends early", WithRiffSize(plain, 4), std::nullopt},
        {"hdrl without a main header", Riff("AVI ", List("hdrl", Chunk("JUNK", "x"))),
         std::nullopt},
        {"main header outside hdrl", Riff("AVI ", MainHeader(704, 480) + movi), std::nullopt},
        {"junk claiming 4 GB before hdrl", Riff("AVI ", SizedChunk("JUNK", 0xFFFFFFF0, "") + hdrl),
         std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SizeOf(ParseAviFrameSize(c.bytes)), c.size) << c.name;
    }
}

// Makes a stream list of a stream header and a format record. The header has the type at byte 0
// and the length at byte 32; the record has width at 4, height at 8, bit count at 14 and
// compression at 16. The two sizes can be lowered to cut a record short, and fields that would not
// fit are then left out.
std::string StreamList(std::string_view type, uint32_t compression, uint16_t bitCount,
                       size_t formatSize = 40, int32_t width = 0, int32_t height = 0,
                       uint32_t length = 0, size_t headerSize = 56) {
    std::string header(headerSize, '\0');
    header.replace(0, 4, type);
    // The length takes bytes 32 to 35, so a header of 32 bytes names its type but has no length.
    if (headerSize >= 36) {
        header.replace(32, 4, Le32(length));
    }
    std::string format(formatSize, '\0');
    // Below 20 bytes the record stays zero throughout, so the width and height passed in do not
    // appear in it.
    if (formatSize >= 20) {
        format.replace(4, 4, Le32(static_cast<uint32_t>(width)));
        format.replace(8, 4, Le32(static_cast<uint32_t>(height)));
        format[14] = static_cast<char>(bitCount);
        format[15] = static_cast<char>(bitCount >> 8);
        format.replace(16, 4, Le32(compression));
    }
    return List("strl", Chunk("strh", header) + Chunk("strf", format));
}

TEST(ParseAviFrameSize, FindsTheFirstVideoStreamsFormatAfterTheMainHeader) {
    constexpr uint32_t kBitfields = 3;
    const std::string audio = StreamList("auds", 1, 16);
    const std::string main = MainHeader(704, 480);
    struct Case {
        const char* name;
        std::string hdrl;
        std::optional<VideoFormat> format;
    };
    // A format record counts only once a stream header has named its stream as video, so the case
    // with strf before strh has no format. The main header may come after the stream lists.
    const Case cases[] = {
        {"after an audio stream", main + audio + StreamList("vids", kBitfields, 16),
         VideoFormat{kBitfields, 16}},
        {"first of two video streams",
         main + StreamList("vids", 0, 32) + StreamList("vids", FourCc("YV12"), 12),
         VideoFormat{0, 32}},
        {"stream lists before the main header", StreamList("vids", FourCc("MJPG"), 24) + main,
         VideoFormat{FourCc("MJPG"), 24}},
        {"no video stream", main + audio, std::nullopt},
        {"format record cut short", main + StreamList("vids", 0, 32, 16), std::nullopt},
        {"format record before the stream header",
         main + List("strl", Chunk("strf", std::string(40, '\0')) +
                                 Chunk("strh", "vids" + std::string(52, '\0'))),
         std::nullopt},
    };
    for (const auto& c : cases) {
        const auto header = ParseAviFrameSize(Riff("AVI ", List("hdrl", c.hdrl)));
        ASSERT_TRUE(header) << c.name;
        // These records carry width and height 0, so the size has to come from the main header.
        EXPECT_EQ(header->Size, (FrameSize{704, 480})) << c.name;
        EXPECT_EQ(header->Video, c.format) << c.name;
    }

    // A file cut after the main header still has its size; the format needs the first 20 bytes
    // of its record, which start at byte 172.
    const std::string whole = Riff("AVI ", List("hdrl", main + StreamList("vids", 0, 24)));
    // Starts at 88, the end of the main header: 12 for RIFF, 12 for LIST and 64 for the avih
    // chunk.
    for (size_t length = 12 + 12 + 64; length <= whole.size(); ++length) {
        const auto header = ParseAviFrameSize(std::string_view(whole).substr(0, length));
        ASSERT_TRUE(header) << length;
        // From 88, the strl list header takes 12 bytes, the strh chunk 64 and the strf chunk
        // header 8, which puts the record at 172. Its first 20 bytes, up to the end of the
        // compression field, are complete at 192.
        EXPECT_EQ(header->Video, length < 192 ? std::nullopt : std::optional(VideoFormat{0, 24}))
            << length;
    }
}

TEST(ParseAviFrameSize, TakesTheSizeFromTheFirstVideoStreamsRecordWhenItHoldsOne) {
    const std::string main = MainHeader(704, 480);
    // The audio stream carries a size of its own, 640x480, which must not turn up in an answer.
    const std::string audio = StreamList("auds", 1, 16, 40, 640, 480);
    constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* name;
        std::string hdrl;
        FrameSize size;
    };
    // A negative height means rows stored top down, so -288 is answered as 288. The smallest
    // 32-bit integer, -2147483648, cannot be negated within 32 bits, so it counts as no size;
    // -0x7FFFFFFF is the last value that can.
    const Case cases[] = {
        {"first of two video streams",
         main + StreamList("vids", 0, 32, 40, 720, 576) + StreamList("vids", 0, 32, 40, 320, 240),
         {720, 576}},
        {"after an audio stream",
         main + audio + StreamList("vids", 0, 24, 40, 352, -288),
         {352, 288}},
        {"largest top-down height",
         main + StreamList("vids", 0, 24, 40, 8, -0x7FFFFFFF),
         {8, 0x7FFFFFFF}},
        // Sizes no frame has: the main header's stands.
        {"no video stream", main + audio, {704, 480}},
        {"width 0", main + StreamList("vids", 0, 24, 40, 0, 576), {704, 480}},
        {"negative width", main + StreamList("vids", 0, 24, 40, -720, 576), {704, 480}},
        {"height 0", main + StreamList("vids", 0, 24, 40, 720, 0), {704, 480}},
        {"height without a positive counterpart",
         main + StreamList("vids", 0, 24, 40, 720, kMinInt),
         {704, 480}},
        {"record cut before the size", main + StreamList("vids", 0, 24, 16, 720, 576), {704, 480}},
    };
    for (const auto& c : cases) {
        const auto header = ParseAviFrameSize(Riff("AVI ", List("hdrl", c.hdrl)));
        ASSERT_TRUE(header) << c.name;
        EXPECT_EQ(header->Size, c.size) << c.name;
    }
    // The main header stays the gate: without it there is no answer.
    EXPECT_EQ(
        ParseAviFrameSize(Riff("AVI ", List("hdrl", StreamList("vids", 0, 24, 40, 720, 576)))),
        std::nullopt);
}

TEST(ParseAviFrameSize, CountsTheFramesOfTheFirstVideoStreamByItsStreamHeader) {
    // The main header's frame count, 100, is that of the first RIFF only in an OpenDML file.
    std::string mainData(56, '\0');
    mainData.replace(16, 4, Le32(100));
    mainData.replace(32, 4, Le32(704));
    mainData.replace(36, 4, Le32(480));
    const std::string main = Chunk("avih", mainData);
    // Its length, 96000, differs from the main header's 100, so a wrong answer shows which field
    // it came from.
    const std::string audio = StreamList("auds", 1, 16, 40, 0, 0, 96000);
    struct Case {
        const char* name;
        std::string hdrl;
        // Wider than the 32-bit field, so that 0xFFFFFFFF stays 4294967295 and does not turn into
        // -1.
        std::optional<int64_t> frames;
    };
    const Case cases[] = {
        {"after an audio stream", main + audio + StreamList("vids", 0, 24, 40, 8, 8, 5000), 5000},
        {"first of two video streams",
         main + StreamList("vids", 0, 24, 40, 8, 8, 7) + StreamList("vids", 0, 24, 40, 8, 8, 9), 7},
        {"the largest length", main + StreamList("vids", 0, 24, 40, 8, 8, 0xFFFFFFFF), 0xFFFFFFFF},
        {"no video stream", main + audio, std::nullopt},
        {"stream header cut before its length", main + StreamList("vids", 0, 24, 40, 8, 8, 7, 32),
         std::nullopt},
    };
    // Neither the main header's 100 nor the audio length stands in for a missing count: those
    // cases expect nullopt while the header itself is still found.
    for (const auto& c : cases) {
        const auto header = ParseAviFrameSize(Riff("AVI ", List("hdrl", c.hdrl)));
        ASSERT_TRUE(header) << c.name;
        EXPECT_EQ(header->Frames, c.frames) << c.name;
    }
    const auto written = ProbeAviFrameSize(kAviDir + "pal_720x576.avi");
    ASSERT_TRUE(written);
    EXPECT_EQ(written->Frames, 1);
}

// A file of any size: the given pieces at their offsets, zero bytes elsewhere. Counts what is
// read and fails on any read beyond the end.
class LargeFile : public ByteReader {
  public:
    LargeFile(std::map<uint64_t, std::string> pieces, uint64_t size)
        : pieces_(std::move(pieces)), size_(size) {}
    uint64_t Size() const override { return size_; }
    // Clears the buffer first, then copies in the part of each piece that overlaps the range asked
    // for. With a piece at 0, a read of 8 bytes at offset 12 gets that piece's bytes 12 to 19. It
    // reports the full count each time, so short reads are not simulated here.
    size_t ReadAt(uint64_t offset, char* out, size_t count) override {
        // EXPECT notes the failure and goes on, so the counters and the buffer are still filled.
        EXPECT_LE(offset + count, size_) << "read past the end";
        ++reads;
        bytesRead += count;
        std::memset(out, 0, count);
        for (const auto& [at, bytes] : pieces_) {
            for (size_t i = 0; i < bytes.size(); ++i) {
                if (at + i >= offset && at + i < offset + count) {
                    out[at + i - offset] = bytes[i];
                }
            }
        }
        return count;
    }
    int reads = 0;
    uint64_t bytesRead = 0;

  private:
    std::map<uint64_t, std::string> pieces_;
    uint64_t size_;
};

// More than 32 bits can address, so offsets cut to 32 bits would show up as wrong answers.
constexpr uint64_t kEightGiB = 8ull << 30;
// The RIFF size is 0, as a writer leaves it when it cannot go back to fill it in.
const std::string kPipedRiff = "RIFF" + Le32(0) + "AVI ";

TEST(ParseAviFrameSize, ReadsOnlyTheHeaderOfAHugeFile) {
    const std::string hdrl = List("hdrl", MainHeader(1280, 720));
    // Followed by gigabytes of frames.
    LargeFile plain({{0, kPipedRiff + hdrl + SizedChunk("LIST", 0, "movi")}}, kEightGiB);
    EXPECT_EQ(SizeOf(ParseAviFrameSize(plain)), (FrameSize{1280, 720}));
    // The main header ends at byte 88. The limit leaves room for some chunk headers beyond it, but
    // not for reading frames.
    EXPECT_LT(plain.bytesRead, 200u);

    // With the stream's format, found in the same walk.
    const std::string withFormat =
        List("hdrl", MainHeader(1280, 720) + StreamList("vids", FourCc("YUY2"), 16));
    LargeFile formats({{0, kPipedRiff + withFormat + SizedChunk("LIST", 0, "movi")}}, kEightGiB);
    const auto header = ParseAviFrameSize(formats);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->Video, (VideoFormat{FourCc("YUY2"), 16}));
    // The header up to the end of the format record takes 88 + 12 + 64 + 48 = 212 bytes, so
    // staying below 200 means that parts of the records are skipped as well.
    EXPECT_LT(formats.bytesRead, 200u);

    // A 4 GB chunk before the header is stepped over, not read.
    const uint64_t afterJunk = 12 + 8 + 0xFFFFFFF0ull;
    LargeFile junk({{0, kPipedRiff + SizedChunk("JUNK", 0xFFFFFFF0, "")}, {afterJunk, hdrl}},
                   kEightGiB);
    EXPECT_EQ(SizeOf(ParseAviFrameSize(junk)), (FrameSize{1280, 720}));
    EXPECT_LT(junk.bytesRead, 200u);
}

TEST(ParseAviFrameSize, GivesUpOnEndlessChunksWithoutWalkingTheFile) {
    // Nothing but empty chunks (all zero bytes), a billion of them.
    LargeFile file({{0, kPipedRiff}}, kEightGiB);
    EXPECT_EQ(ParseAviFrameSize(file), std::nullopt);
    // An empty chunk is 8 bytes long, so walking 8 GiB would take about 2^30 steps. Staying below
    // 1000 reads needs a limit on the number of chunks, not just on the bytes.
    EXPECT_LT(file.reads, 1000);
}

}  // namespace
}  // namespace morvek
