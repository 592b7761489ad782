/*
 * Checks how a frame size is read out of MPEG video bytes, and how the first video file is read
 * out of an indexer project's text. The byte cases build their input with SequenceHeader for
 * ParseMpegFrameSize, while ProbeMpegFrameSize gets names in the test data folder. Failure comes
 * back as an empty optional, not as an exception.
 */
#include "script/mpeg_probe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace morvek {
namespace {

const std::string kAviDir = MORVEK_TEST_DATA_DIR "avi/";
constexpr PathStyle kWin = PathStyle::Windows;
constexpr PathStyle kPosix = PathStyle::Posix;

// A sequence header: start code, 12 bits each of width and height, aspect and rate codes, then
// the bit rate and its marker bit.
std::string SequenceHeader(int width, int height, bool marker = true) {
    // The length is given because the start code begins with zero bytes; without it the string
    // would be built empty.
    std::string header("\0\0\1\xB3", 4);
    header += static_cast<char>(width >> 4);
    // Width and height share this byte: 720x576 is 0x2D0 by 0x240, so the three bytes are 2D, 02
    // and 40. A value above 4095 does not fit its 12 bits.
    header += static_cast<char>((width & 0x0F) << 4 | height >> 8);
    header += static_cast<char>(height & 0xFF);
    header += "\x13\xFF\xFF";
    // The marker is bit 0x20; the two bits above it end the bit rate and stay set in both
    // variants.
    header += static_cast<char>(marker ? 0xE0 : 0xC0);
    return header;
}

TEST(ProbeMpegFrameSize, ReadsTheFirstSequenceHeaderOfRealStreams) {
    EXPECT_EQ(ProbeMpegFrameSize(kAviDir + "program.mpg"), (FrameSize{352, 288}));
    EXPECT_EQ(ProbeMpegFrameSize(kAviDir + "pal_720x576.vob"), (FrameSize{720, 576}));
    EXPECT_EQ(ProbeMpegFrameSize(kAviDir + "pal_720x576.avi"), std::nullopt);
    EXPECT_EQ(ProbeMpegFrameSize(kAviDir + "missing.mpg"), std::nullopt);
    EXPECT_EQ(ProbeMpegFrameSize(kAviDir), std::nullopt);
}

TEST(ParseMpegFrameSize, SkipsStartCodesThatAreNoHeader) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<FrameSize> size;
    };
    // A whole header is 11 bytes, so the one cut to 10 still holds its full size and lacks just
    // the byte with the marker bit. It must give nothing all the same.
    const Case cases[] = {
        {"largest size", SequenceHeader(4095, 4095), FrameSize{4095, 4095}},
        {"after other data", std::string(5000, '\xFF') + SequenceHeader(704, 480),
         FrameSize{704, 480}},
        {"first of two", SequenceHeader(480, 576) + SequenceHeader(720, 576), FrameSize{480, 576}},
        {"no marker bit, then a header", SequenceHeader(100, 100, false) + SequenceHeader(720, 480),
         FrameSize{720, 480}},
        {"width 0, then a header", SequenceHeader(0, 576) + SequenceHeader(352, 240),
         FrameSize{352, 240}},
        {"cut short", SequenceHeader(720, 576).substr(0, 10), std::nullopt},
        {"none", std::string("\0\0\1\xBA", 4) + std::string(100, '\0'), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseMpegFrameSize(c.bytes), c.size) << c.name;
    }
}

TEST(ProjectFirstFile, TakesTheFirstListedFileFromTheProjectsFolder) {
    const std::string dvd =
        "DGIndexProjectFile16\r\n2\r\nC:\\DVD\\VTS_01_1.VOB\r\n"
        "C:\\DVD\\VTS_01_2.VOB\r\n\r\nStream_Type=1\r\n";
    const std::string win = "D:\\Work\\film.D2V";
    const std::string posix = "/work/film.D2V";
    struct Case {
        const char* name;
        std::string text;
        const std::string& project;
        PathStyle style;
        std::optional<std::string> file;
    };
    // The path style is passed in, so both kinds of path are tested on whatever platform runs
    // this. A relative name is joined to the project's folder, not to the current one.
    const Case cases[] = {
        {"windows path", dvd, win, kWin, "C:\\DVD\\VTS_01_1.VOB"},
        {"relative windows name", "DGIndexProjectFile16\r\n1\r\nfilm.mpg\r\n", win, kWin,
         "D:\\Work\\film.mpg"},
        {"posix path, line feeds", "DGIndexProjectFile16\n1\n/video/film.mpg\n", posix, kPosix,
         "/video/film.mpg"},
        {"relative posix name", "DGIndexProjectFile16\r\n1\r\nsub/film.mpg\r\n", posix, kPosix,
         "/work/sub/film.mpg"},
        {"no files", "DGIndexProjectFile16\r\n0\r\n\r\nStream_Type=1\r\n", win, kWin, std::nullopt},
        {"count no number", "DGIndexProjectFile16\r\nx\r\nfilm.mpg\r\n", win, kWin, std::nullopt},
        {"other file", "Stream_Type=1\r\n1\r\nfilm.mpg\r\n", win, kWin, std::nullopt},
        {"cut short", "DGIndexProjectFile16\r\n1\r\n", win, kWin, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProjectFirstFile(c.text, c.project, c.style), c.file) << c.name;
    }
}

}  // namespace
}  // namespace morvek
