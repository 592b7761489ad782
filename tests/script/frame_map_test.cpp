/*
 * Reads the text of composed scripts back into a FrameMap and checks how it ties script frames to
 * source frames. Read takes the script and one SourceFile per AVISource call and gives nothing for
 * a script it cannot follow exactly. A map then answers in both directions: Origin leads from a
 * script frame to its source frame, ScriptFrameOf leads back, and Cuts and SourceText build on the
 * same ranges. The last test covers SourceFilesOf, which supplies the frame counts that Read
 * needs.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "script/frame_map.h"
#include "temp_dir.h"
#include "test_platform.h"

namespace morvek {
namespace {

// Ends with its own CRLF, so the cases add the range line straight after it. Several of them go on
// with a bare LF, which means that both kinds of line break must be read, even mixed.
const std::string kSource = "AVISource(\"C:\\video\\part1.avi\")\r\n";

// One entry, to match the single AVISource call of kSource. Passing nullopt stands for a file
// whose length is not known.
std::vector<SourceFile> OneSource(std::optional<int64_t> frames = 1000) {
    return {{"C:\\video\\part1.avi", frames}};
}

// Every script frame in a line: its source frame, "~" when a fade dims it, "_" for a black frame a
// fade added; "|" where the kept range it belongs to changes.
std::string Frames(const FrameMap& map) {
    std::string text;
    size_t range = 0;
    for (int64_t frame = 0; frame < map.ScriptFrames(); ++frame) {
        const FrameOrigin origin = map.Origin(frame);
        if (!text.empty()) {
            // Black frames belong to a range as well, so the bar can stand before a "_" and not
            // just before a source frame. Two ranges with frame 0 and frames 5 to 6 give "0 | 5
            // 6".
            text += origin.Range != range ? " | " : " ";
        }
        range = origin.Range;
        text +=
            origin.Added() ? "_" : std::to_string(origin.SourceFrame) + (origin.Faded ? "~" : "");
    }
    return text;
}

// Frames are counted through the chain of filters. FadeOut(n) adds one black frame and FadeOut2(n)
// two, even for n = 0. A clip of one frame under FadeOut(3) is filled up to 4 frames, so Trim(3,3)
// with a fade of 3 gives three black frames, frame 3, then two black ones from FadeOut2. In Trim,
// a negative last frame is a count and 0 means up to the end: Trim(-5,-2) starts at 0 and keeps
// frames 0 and 1.
TEST(FrameMap, FollowsTrimsAndFadesFrameByFrame) {
    struct Case {
        const char* name;
        std::string script;
        std::optional<int64_t> sourceFrames;
        std::string frames;
        std::vector<KeptRange> ranges;
    };
    const Case cases[] = {
        {"plain ranges, one at frame 0 of one frame",
         "Trim(0,-1)+Trim(5,6)\r\n",
         1000,
         "0 | 5 6",
         {{0, 0}, {5, 6}}},
        // FadeOut2(2) dims the last two frames and adds two black ones; the fade in before it
        // adds one black frame and, on a piece shorter than the fade, enough to make it 3 long.
        {"cross-fade",
         "Trim(10,12).FadeOut2(2)+Trim(20,20).Reverse.FadeOut(2).Reverse.FadeOut2(2)\n",
         1000,
         "10 11~ 12~ _ _ | _ _ 20~ _ _",
         {{10, 12}, {20, 20}}},
        {"cross-fade of length 0 adds black frames only",
         "Trim(10,11).FadeOut2(0)+Trim(20,21).Reverse.FadeOut(0).Reverse.FadeOut2(0)\n",
         1000,
         "10 11 _ _ | _ 20 21 _ _",
         {{10, 11}, {20, 21}}},
        {"fade in and out",
         "Trim(3,6)\nReverse.FadeOut(2).Reverse.FadeOut2(2)\n",
         1000,
         "_ 3~ 4~ 5~ 6~ _ _",
         {{3, 6}}},
        {"fade in and out longer than the clip",
         "Trim(3,3)\nReverse.FadeOut(3).Reverse.FadeOut2(3)\n",
         1000,
         "_ _ _ 3~ _ _",
         {{3, 3}}},
        {"fade in and out over cross-faded pieces",
         "Trim(1,3).FadeOut2(1)+Trim(8,9).Reverse.FadeOut(1).Reverse.FadeOut2(1)\r\n"
         "Reverse.FadeOut(1).Reverse.FadeOut2(1)\r\n",
         1000,
         "_ 1~ 2 3~ _ _ | _ 8~ 9~ _ _ _ _",
         {{1, 3}, {8, 9}}},
        // Trim clamps its first frame into the clip and its last between that and the clip's
        // last: a range past the end keeps the last frame.
        {"ranges past the end of a known source",
         "Trim(8,12)+Trim(20,30)\n",
         10,
         "8 9 | 9",
         {{8, 9}, {9, 9}}},
        {"negative first frames", "Trim(-5,-2)+Trim(-5,0)\n", 4, "0 1 | 0 1 2 3", {{0, 1}, {0, 3}}},
        {"unknown length: the ranges as written",
         "Trim(8,12)\n",
         std::nullopt,
         "8 9 10 11 12",
         {{8, 12}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto map = FrameMap::Read(kSource + c.script, OneSource(c.sourceFrames));
        ASSERT_TRUE(map);
        EXPECT_EQ(Frames(*map), c.frames);
        // Both ends are included, and they are the ends after clamping: with 10 source frames,
        // Trim(8,12) is kept as 8 to 9. Black frames do not widen a range.
        EXPECT_EQ(map->Ranges(), c.ranges);
    }
}

// Refusing is the rule for whatever is not known for certain, because a wrong map would point at
// wrong source frames. Cross-fades must have one length over the whole range line, and at most one
// fade line may follow. The number 2147483648 is refused because it is one more than a signed
// 32-bit integer can hold.
TEST(FrameMap, ReadsOnlyTheScriptsTheComposerWrites) {
    // Two sources against the one file that the loop passes in, which is why this otherwise
    // well-formed script is not read.
    const std::string triple = "AVISource(\"\"\"C:\\a \"b\".avi\"\"\")+AVISource(\"C:\\c.avi\")\n";
    struct Case {
        const char* name;
        std::string script;
        bool read;
    };
    const Case cases[] = {
        {"every line the composer writes, LF",
         "AVISource(\"C:\\video\\part1.avi\")\nTrim(0,9)\n"
         "LoadPlugin(\"C:\\Morvek\\Plugins\\Decomb.dll\")\nFieldDeinterlace(blend=false)\n"
         "LoadPlugin(\"\"\"C:\\M \"1\"\\Plugins\\FluxSmooth.dll\"\"\")\nFluxSmooth(10,15)\n"
         "Crop(10,-8,0,-2)\n# ConvertToYV12 needs an even width and height: the last row is cut "
         "off\nCrop(0,0,0,-1)\nCrop(0,0,-(Width%2),-(Height%2))\nConvertToYV12()\n"
         "fft3dgpu(OH=16,OW=16,BH=48,BW=48,BT=4,plane=4,Sigma=2,Sharpen=1)\n"
         "Reverse.FadeOut(25).Reverse.FadeOut2(25)\nLoadPlugin(\"C:\\Plugins\\AutoCrop.dll\")\n"
         "AutoCrop(0, 4, 2, 2, 2, 2, 2, 40, 10)\nlast",
         true},
        {"a denoiser typed by hand", kSource + "Trim(0,9)\r\nLoadPlugin(\"x.dll\")\r\nlast\r\n",
         true},
        {"a range line of no script", kSource, false},
        {"no range line, only the fade", kSource + "Reverse.FadeOut(5).Reverse.FadeOut2(5)\n",
         false},
        {"an empty range line", kSource + "\n", false},
        {"the user's script first", "DirectShowSource(\"a.avi\")\nTrim(0,9)\n", false},
        {"a loader script", "LoadPlugin(\"DGDecode.dll\")\nmpeg2source(\"a.d2v\")\n", false},
        {"AVISource with more arguments", "AVISource(\"a.avi\", false)\nTrim(0,9)\n", false},
        {"an unclosed string", "AVISource(\"a.avi)\nTrim(0,9)\n", false},
        {"a Trim to the end of a source of unknown length", kSource + "Trim(5,0)\n", false},
        {"Trim by length", kSource + "Trim(5,length=3)\n", false},
        {"a fade on a Trim of the range line", kSource + "Trim(0,9).FadeOut(2)\n", false},
        {"cross-faded and plain pieces", kSource + "Trim(0,9).FadeOut2(2)+Trim(20,29)\n", false},
        {"cross-fades of two lengths",
         kSource + "Trim(0,9).FadeOut2(2)+Trim(20,29).Reverse.FadeOut(3).Reverse.FadeOut2(3)\n",
         false},
        {"a fade in and out of two lengths",
         kSource + "Trim(0,9)\nReverse.FadeOut(2).Reverse.FadeOut2(3)\n", false},
        {"two fade in and out lines",
         kSource + "Trim(0,9)\nReverse.FadeOut(2).Reverse.FadeOut2(2)\n"
                   "Reverse.FadeOut(2).Reverse.FadeOut2(2)\n",
         false},
        {"a fade length AviSynth would not read as written", kSource + "Trim(0,9).FadeOut2(010)\n",
         false},
        {"a number beyond AviSynth's integers", kSource + "Trim(0,2147483648)\n", false},
        {"a Crop of another form", kSource + "Trim(0,9)\nCrop(0,0,-2,-2).Trim(0,1)\n", false},
        {"a line the composer does not write", kSource + "Trim(0,9)\nSelectEven()\n", false},
        {"a blank line between", kSource + "Trim(0,9)\n\nlast\n", false},
        {"more sources than files given", triple + "Trim(0,9)\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The length is unknown on purpose: Trim(5,0) runs to the end of the source, and without a
        // length that end cannot be given.
        EXPECT_EQ(FrameMap::Read(c.script, OneSource(std::nullopt)).has_value(), c.read);
    }
}

// Inside a triple-quoted string, a quote, a plus or a closing bracket must not end the name. With
// 5 frames in the first file, source frame 7 is frame 7 - 5 = 2 of the second, named without its
// folder.
TEST(FrameMap, NamesTheFilesOfTheSourceLineInEveryFormOfString) {
    const std::string script =
        "AVISource(\"\"\"C:\\a \"b\"+c).avi\"\"\")+AVISource(\"/home/u/d e.avi\")\r\nTrim(0,9)\r\n";
    EXPECT_EQ(FrameMap::SourcePaths(script),
              (std::vector<std::string>{"C:\\a \"b\"+c).avi", "/home/u/d e.avi"}));
    // A script without an AVISource line gives no list at all, not an empty one.
    EXPECT_EQ(FrameMap::SourcePaths("Import(\"a.avs\")\n"), std::nullopt);
    const auto map = FrameMap::Read(script, {{"C:\\a \"b\"+c).avi", 5}, {"/home/u/d e.avi", 20}});
    ASSERT_TRUE(map);
    EXPECT_EQ(map->SourceText(7), "source frame 2 of d e.avi");
}

// Two pieces cross-faded over 2 frames, faded in and out over 1: one black frame, then
// 10..12 and two black, then two black, 20..22 and two black, then two black.
const std::string kCrossFaded =
    "Trim(10,12).FadeOut2(2)+Trim(20,22).Reverse.FadeOut(2).Reverse.FadeOut2(2)\n"
    "Reverse.FadeOut(1).Reverse.FadeOut2(1)\n";

// Counting from 0, the second range begins at script frame 6 with a black frame, and 20 is the
// first picture at 7, so the cut is put there. The first range gets no cut. Without fades the
// pieces 0, 5 to 6 and 2 start at 0, 1 and 3, hence {1, 3}.
TEST(FrameMap, PutsCutsOnTheFirstShownFrameOfEachLaterRange) {
    const auto map = FrameMap::Read(kSource + kCrossFaded, OneSource());
    ASSERT_TRUE(map);
    EXPECT_EQ(Frames(*map), "_ 10~ 11~ 12~ _ _ | _ 20~ 21~ 22~ _ _ _ _");
    EXPECT_EQ(map->Cuts(), (std::vector<int64_t>{7}));

    const auto plain = FrameMap::Read(kSource + "Trim(0,-1)+Trim(5,6)+Trim(2,2)\n", OneSource());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Cuts(), (std::vector<int64_t>{1, 3}));
}

// A kept frame is found by its offset in its range: the ranges 50..59, 10..19 and 15..30 start at
// script frames 0, 10 and 20, so 19 in the third is 20 + (19 - 15) = 24. A dropped frame gives the
// next kept source frame: 31 leads to 50 at script frame 0. With nothing kept after it, as for 60,
// there is no answer.
TEST(FrameMap, FindsTheScriptFrameOfASourceFrame) {
    const auto crossFaded = FrameMap::Read(kSource + kCrossFaded, OneSource());
    // Ranges out of order and overlapping: 50..59, 10..19, 15..30.
    const auto unordered =
        FrameMap::Read(kSource + "Trim(50,59)+Trim(10,19)+Trim(15,30)\n", OneSource());
    ASSERT_TRUE(crossFaded && unordered);
    struct Case {
        // A reference, so both maps must outlive the table; that is also why they are checked for
        // a value before the cases are built.
        const FrameMap& map;
        int64_t source;
        std::optional<int64_t> script;
        bool kept;
    };
    const Case cases[] = {
        {*crossFaded, 10, 1, true},
        {*crossFaded, 12, 3, true},
        {*crossFaded, -4, 1, false},  // dropped: the first kept frame after it
        {*crossFaded, 13, 7, false},
        {*crossFaded, 21, 8, true},
        {*crossFaded, 23, std::nullopt, false},
        {*unordered, 50, 0, true},
        {*unordered, 12, 12, true},
        // 19 is in the second range, but also in the third, which reaches further.
        {*unordered, 19, 24, true},
        {*unordered, 30, 35, true},
        {*unordered, 31, 0, false},
        {*unordered, 9, 10, false},
        {*unordered, 60, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto script = c.map.ScriptFrameOf(c.source);
        EXPECT_EQ(script, c.script);
        EXPECT_EQ(c.map.Kept(c.source), c.kept);
        // Only a kept frame leads back to itself. A dropped one lands on a later source frame or
        // has no script frame to look up.
        if (c.kept) {
            EXPECT_EQ(c.map.Origin(*script).SourceFrame, c.source);
        }
    }
}

// The frame counts of the files before are subtracted: 160 - 100 - 50 = 10 in part3, whose own
// length is not needed. If an earlier length is missing, 120 could lie in part2 or part3, so the
// number is given without a name.
TEST(FrameMap, NamesTheFileOfASourceFrameWhereTheFilesBeforeItAreKnown) {
    const std::string threeSources =
        "AVISource(\"C:\\v\\part1.avi\")+AVISource(\"C:\\v\\part2.avi\")+"
        "AVISource(\"C:\\v\\part3.avi\")\nTrim(0,9)\n";
    struct Case {
        std::vector<std::optional<int64_t>> frames;
        int64_t source;
        std::string text;
    };
    const Case cases[] = {
        {{100, 50, 70}, 99, "source frame 99 of part1.avi"},
        {{100, 50, 70}, 100, "source frame 0 of part2.avi"},
        {{100, 50, std::nullopt}, 160, "source frame 10 of part3.avi"},
        {{100, std::nullopt, 70}, 120, "source frame 120"},
        {{std::nullopt, 50, 70}, 20, "source frame 20"},
    };
    for (const auto& c : cases) {
        std::vector<SourceFile> files;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            files.push_back({"C:\\v\\part" + std::to_string(i + 1) + ".avi", c.frames[i]});
        }
        const auto map = FrameMap::Read(threeSources, files);
        ASSERT_TRUE(map);
        EXPECT_EQ(map->SourceText(c.source), c.text);
    }
    // With a single file there is nothing else the frame could belong to, so the name is given
    // even though the length is unknown.
    const auto one = FrameMap::Read(kSource + "Trim(0,9)\n", OneSource(std::nullopt));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->SourceText(345), "source frame 345 of part1.avi");
}

TEST(SourceFilesOf, GivesTheFrameCountsOfAviFilesOnly) {
    test::TempDir dir;
    // The fixture with 1234 frames in its video stream's header.
    std::string bytes = test::ReadAll(MORVEK_TEST_DATA_DIR "avi/pal_720x576.avi");
    // Skips the chunk's name and size, 4 bytes each, then the 32 bytes of the stream header that
    // come before its length field.
    const size_t length = bytes.find("strh") + 8 + 32;
    ASSERT_LT(length + 4, bytes.size());
    // Little-endian: D2 04 00 00 is 0x04D2 = 1234. The explicit size of 4 is needed because the
    // string would otherwise end at the first zero byte.
    bytes.replace(length, 4, std::string("\xD2\x04\0\0", 4));
    const std::string avi = dir.Write("part 1.avi", bytes);
    const std::string script = dir.Write("own.avs", "BlankClip()\n");
    const std::string notAvi = MORVEK_TEST_DATA_DIR "avi/program.mpg";
    const auto files = SourceFilesOf({avi, script, notAvi, dir / "missing.avi"});
    // One entry per path, in the order given, even for a missing file. FrameMap::Read matches
    // files to AVISource calls by position, so a dropped entry would shift the ones after it.
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0].Path, avi);
    EXPECT_EQ(files[0].Frames, 1234);
    EXPECT_EQ(files[1].Frames, std::nullopt);
    EXPECT_EQ(files[2].Frames, std::nullopt);
    EXPECT_EQ(files[3].Frames, std::nullopt);
}

}  // namespace
}  // namespace morvek
