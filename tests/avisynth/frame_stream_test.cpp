// The preview's stream: written by the child that runs the user's plugins, read by the window,
// which believes only records whose every number holds.
#include "avisynth/frame_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvek {
namespace {

using namespace std::string_literals;
using State = FrameStreamReader::State;

// Byte i is i * 7 + 1 modulo 256, so a 3x2 image holds 24 bytes: 1, 8, 15 and so on up to 162.
// Neighbouring bytes differ, so a lost or shifted byte shows in the comparison.
FrameImage Image(int width, int height) {
    FrameImage image{width, height, {}};
    for (int i = 0; i < width * height * 4; ++i) {
        image.Pixels.push_back(static_cast<uint8_t>(i * 7 + 1));
    }
    return image;
}

ScriptOpening Opened() {
    ScriptOpening opening;
    opening.Result = ScriptOpening::Outcome::Opened;
    opening.Clip = ClipFacts{1500, 25, 1, 3, 2, "YV12", 48000, 2, 0};
    return opening;
}

TEST(FrameStream, RecordsAreReadBackInOrderWhateverPiecesTheyComeIn) {
    const FrameImage image = Image(3, 2);
    // The frame numbers go 7, 8, 0: the reader has to hand records over as they come, without
    // expecting the numbers to rise.
    const std::string stream = WriteOpeningRecord(Opened()) + WriteFrameRecord(7, image) +
                               WriteFrameErrorRecord(8, "FrameTrap: no\nframe\n") +
                               WriteFrameRecord(0, Image(1, 1));
    // One byte at a time splits every header and every pixel; the whole stream at once puts four
    // records into a single Append.
    for (const size_t piece : {size_t{1}, size_t{2}, size_t{5}, size_t{33}, stream.size()}) {
        SCOPED_TRACE(piece);
        FrameStreamReader reader;
        std::vector<std::string> seen;
        for (size_t at = 0; at < stream.size(); at += piece) {
            reader.Append(std::string_view(stream).substr(at, piece));
            // One piece can complete several records, so Next is called until it needs more. Each
            // record is taken right after the Next that reported it.
            for (State state; (state = reader.Next()) != State::NeedMore;) {
                ASSERT_NE(state, State::Broken);
                if (state == State::Opening) {
                    const ScriptOpening opening = reader.TakeOpening();
                    EXPECT_EQ(opening.Clip, Opened().Clip);
                    seen.push_back("opening");
                    continue;
                }
                const FrameAnswer frame = reader.TakeFrame();
                seen.push_back(std::to_string(frame.Number));
                if (frame.Number == 7) {
                    EXPECT_EQ(frame.Result, FrameAnswer::Outcome::Shown);
                    EXPECT_EQ(frame.Image, image);
                } else if (frame.Number == 8) {
                    EXPECT_EQ(frame.Result, FrameAnswer::Outcome::Failed);
                    // The line end inside the text stays, while the one at its end is trimmed.
                    EXPECT_EQ(frame.Error, "FrameTrap: no\nframe");
                }
            }
        }
        // Compared for each piece size, so a record lost, doubled or out of order fails even where
        // its contents are not checked above.
        EXPECT_EQ(seen, (std::vector<std::string>{"opening", "7", "8", "0"}));
    }
}

TEST(FrameStream, WhatIsNotARecordBreaksTheStream) {
    // A valid answer in itself, so the case that announces one byte less fails only because the
    // cut takes its final line end.
    const std::string answer = "MORVEK-AVISYNTH 2\nclip 1 25 1 2 2 YUY2 0 0 0\n";
    // Several cases break a single rule: 4097 * 4 * 4097 is 67141636, so that byte count is right
    // and only the size is refused. Many carry no pixels at all, which shows that a bad header is
    // refused before its bytes are waited for.
    const std::string cases[] = {
        "frame 0 2 1 7\n" + std::string(7, 'x'),  // bytes are not width * 4 * height
        "frame 0 2 1 9\n" + std::string(9, 'x'),
        "frame 0 0 1 0\n",               // no pixels
        "frame 0 4097 4097 67141636\n",  // more pixels than the preview shows
        "frame 0 16385 1 65540\n",       // a side too long
        "frame 0 -2 1 8\n",              // not as the writer writes numbers
        "frame 00 2 1 8\n",
        "frame 0 2 1 8 \n",
        "frame 2147483648 1 1 4\n",  // beyond AviSynth's frame numbers
        "frame 0 99999999999999999999 1 4\n",
        "frame 0 1 1\n",  // a field missing
        "frame-error 3\n",
        "frame-error 3 65537\n",  // a text beyond what an answer holds
        "opening 65537\n",
        "opening 3\nabc",  // an opening that is no answer
        "opening " + std::to_string(answer.size() - 1) + "\n" + answer,  // cut short
        "FRAME 0 1 1 4\nabcd",
        "\n",
        std::string(80, 'f'),  // a header that never ends
        "frame 0 1 1 4\r\nabcd",
    };
    for (const std::string& stream : cases) {
        SCOPED_TRACE(stream.substr(0, 40));
        FrameStreamReader reader;
        reader.Append(stream);
        // NeedMore would be wrong here, even for the header without a line end: the window would
        // wait for bytes that cannot mend it.
        EXPECT_EQ(reader.Next(), State::Broken);
        // It stays broken, whatever follows.
        reader.Append(WriteFrameRecord(0, Image(1, 1)));
        // The record just appended is valid, so this shows that the reader does not look for a new
        // start after a break.
        EXPECT_EQ(reader.Next(), State::Broken);
    }
    // The largest frame the preview shows is a frame; its header alone waits for the pixels.
    FrameStreamReader reader;
    // 4096 * 4 * 4096 is 67108864. NeedMore tells that the header was accepted, without the test
    // having to build 64 MB of pixels.
    reader.Append("frame 2147483647 4096 4096 67108864\n");
    EXPECT_EQ(reader.Next(), State::NeedMore);
    FrameStreamReader tall;
    // The longest side alone, here the height: 1 * 4 * 16384 is 65536 bytes.
    tall.Append("frame 0 1 16384 65536\n");
    EXPECT_EQ(tall.Next(), State::NeedMore);
}

TEST(FrameStream, ErrorTextsAreShowableAndBounded) {
    FrameStreamReader reader;
    // The s suffix keeps the text going past its \0; as a plain literal it would end there and the
    // x's would follow "[31m" directly.
    reader.Append(WriteFrameErrorRecord(1, "bad\x1b[31m\0frame\n"s + std::string(5000, 'x')));
    ASSERT_EQ(reader.Next(), State::Frame);
    const FrameAnswer frame = reader.TakeFrame();
    // Escape and NUL each become one question mark, and the line end stays, so the 16th character
    // is the first x.
    EXPECT_EQ(frame.Error.substr(0, 16), "bad?[31m?frame\nx");
    // 4000 characters are kept of the 5015, and three more mark the cut.
    EXPECT_EQ(frame.Error.size(), 4003u);
}

TEST(FrameStream, RequestsAreReadOnlyInTheirOneForm) {
    // The writer ends the request with a line end, but the reader takes the line without it, as
    // the calls below pass it.
    EXPECT_EQ(WriteFrameRequest(12), "frame 12\n");
    EXPECT_EQ(ReadFrameRequest("frame 12"), 12);
    EXPECT_EQ(ReadFrameRequest("frame 0"), 0);
    EXPECT_EQ(ReadFrameRequest("frame 2147483647"), 2147483647);
    for (const char* line : {"frame", "frame ", "frame -1", "frame 012", "frame 1 ", "frame 1\r",
                             "frame 2147483648", "Frame 1", "frames 1", "frame 0x1"}) {
        SCOPED_TRACE(line);
        // Nothing, rather than 0, stands for a bad request, since 0 is a valid frame number.
        EXPECT_EQ(ReadFrameRequest(line), std::nullopt);
    }
}

TEST(PreviewFits, HoldsAtMost4096x4096PixelsAnd16384ASide) {
    EXPECT_TRUE(PreviewFits(720, 576));
    EXPECT_TRUE(PreviewFits(4096, 4096));
    // Both limits are met at once: 16384 * 1024 equals 4096 * 4096.
    EXPECT_TRUE(PreviewFits(16384, 1024));
    EXPECT_FALSE(PreviewFits(4096, 4097));
    // Few pixels, but one side is over its limit.
    EXPECT_FALSE(PreviewFits(16385, 1));
    EXPECT_FALSE(PreviewFits(0, 576));
    EXPECT_FALSE(PreviewFits(720, -1));
    // The product is 2 to the power 64, which does not fit 64 bits, so the sides must be bounded
    // before they are multiplied.
    EXPECT_FALSE(PreviewFits(int64_t{1} << 32, int64_t{1} << 32));
}

}  // namespace
}  // namespace morvek
