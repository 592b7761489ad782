/*
 * Checks how VCFBrowse carries a VirtualDub job file into the window model: the kept ranges, the
 * crop fitted to the size and pixel format of the first source, and the controls this enables. Job
 * texts are built by JobFile or written out by hand, saved to a temporary folder and picked
 * through a fake dialog by Browse, which hands back the error text; Crop then collects the six
 * crop fields. The fixture's model lives for one test, so files read one after the other in a test
 * build on the same state unless the test assigns a fresh WindowModel.
 */
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "fake_desktop.h"
#include "model/window_model.h"
#include "script/job_file.h"
#include "script/mpeg_index.h"
#include "temp_dir.h"
#include "tool_calls.h"

namespace morvek {
namespace {

// The two literals are joined when compiling, so the macro has to be a string literal that already
// ends in a separator.
const std::string kAviDir = MORVEK_TEST_DATA_DIR "avi/";

// A job file as the video editor saves it: its settings, the filter chain, then the kept ranges.
std::string JobFile(const std::vector<std::string>& filterLines,
                    const std::vector<std::string>& rangeLines, const std::string& eol = "\r\n") {
    std::vector<std::string> lines = {
        "VirtualDub.audio.SetSource(1);",
        "VirtualDub.audio.SetMode(0);",
        "VirtualDub.audio.SetInterleave(1,500,1,0,0);",
        "VirtualDub.audio.SetClipMode(1,1);",
        "VirtualDub.audio.SetConversion(0,0,0,0,0);",
        "VirtualDub.audio.SetVolume();",
        "VirtualDub.audio.SetCompression();",
        "VirtualDub.audio.EnableFilterGraph(0);",
        "VirtualDub.video.SetInputFormat(0);",
        "VirtualDub.video.SetOutputFormat(7);",
        "VirtualDub.video.SetMode(3);",
        "VirtualDub.video.SetSmartRendering(0);",
        "VirtualDub.video.SetPreserveEmptyFrames(0);",
        "VirtualDub.video.SetFrameRate2(0,0,1);",
        "VirtualDub.video.SetIVTC(0, 0, 0, 0);",
        "VirtualDub.video.SetCompression(0x64697678,0,10000,0);",
        "VirtualDub.video.filters.Clear();",
    };
    // The filter lines come before the ranges, and the tests rely on it: an error in a clipping
    // line has to strike before the first range is reached.
    lines.insert(lines.end(), filterLines.begin(), filterLines.end());
    lines.push_back("VirtualDub.audio.filters.Clear();");
    lines.push_back("VirtualDub.subset.Clear();");
    lines.insert(lines.end(), rangeLines.begin(), rangeLines.end());
    lines.push_back("VirtualDub.video.SetRange();");
    std::string text;
    for (const auto& line : lines) {
        // The last line gets a line break too; text that ends without one has to be written by
        // hand.
        text += line + eol;
    }
    return text;
}

// SetClipping holds left, top, right and bottom in that order, here 10, 8, 7 and 8. The Config
// line in between is full of numbers as well, and none of them may end up in the crop.
const std::vector<std::string> kResize = {
    "VirtualDub.video.filters.Add(\"resize\");",
    "VirtualDub.video.filters.instance[0].Config(640,480,0,4,3,0,320,240,4,3,0,0,1,0x000000);",
    "VirtualDub.video.filters.instance[0].SetClipping(10,8,7,8);",
};
// The second number may be smaller than the first, so the pair must not be checked as if it were a
// start and an end. 12884901888 is three times 2^32 and would turn into 0 if it were cut to 32
// bits.
const std::vector<std::string> kThreeRanges = {
    "VirtualDub.subset.AddRange(1200,3400);",
    "VirtualDub.subset.AddRange(9000,250);",
    "VirtualDub.subset.AddRange(12884901888,17);",
};

// Joins the model, the fake desktop and a temporary folder for the job files. googletest builds a
// new one for each test, so nothing carries over between tests.
class JobFileTest : public ::testing::Test {
  protected:
    // Reads a job file through the dialog; gives the error text, if any.
    std::string Browse(const std::string& path) {
        desktop.ChooseFiles({path});
        try {
            // Only a ConversionError is turned into text; another exception leaves Browse and
            // fails the test. What the model received before the throw stays in it, and some tests
            // look at just that.
            VCFBrowse(model, desktop);
        } catch (const ConversionError& error) {
            return error.what();
        }
        // An empty result means that no conversion error came up, not that a file was read: a
        // missing file gives it too.
        return "";
    }

    // CropLeft, CropTop, CropRight, CropBottom, KeptWidth, KeptHeight: left, top, right, bottom,
    // width and height left.
    std::vector<std::string> Crop() const {
        // The fields are compared as text because they can hold more than numbers: "?" for an
        // unknown size, or the raw piece of a line that did not convert.
        return {model.CropLeft.Text,   model.CropTop.Text,   model.CropRight.Text,
                model.CropBottom.Text, model.KeptWidth.Text, model.KeptHeight.Text};
    }

    test::TempDir dir;
    test::FakeDesktop desktop;
    WindowModel model;
};

TEST_F(JobFileTest, ReadsRangesAndClippingAndFitsTheWidthOfARealSource) {
    model.Sources.Lines.Add(kAviDir + "pal_720x576.avi");
    const std::string job = dir.Write("cut.vcf", JobFile(kResize, kThreeRanges));

    EXPECT_EQ(Browse(job), "");

    ASSERT_EQ(desktop.Dialogs.size(), 1u);
    EXPECT_EQ(desktop.Dialogs[0].Filter, "VirtualDub Config|*.VCF");
    EXPECT_FALSE(desktop.Dialogs[0].MultiSelect);
    EXPECT_EQ(model.JobFile.Text, job);
    // Each range keeps its two numbers as they stand, with a colon in place of the comma.
    EXPECT_EQ(model.Ranges.Lines.Lines(),
              (std::vector<std::string>{"1200:3400", "9000:250", "12884901888:17"}));
    EXPECT_TRUE(model.CrossFade.Enabled);
    // A compressed source gives YUV frames: 720 - 10 - 7 = 703 comes down to 700, and the three
    // pixels more come off the right.
    EXPECT_EQ(Crop(), (std::vector<std::string>{"10", "8", "10", "8", "700", "560"}));
    EXPECT_TRUE(model.UseCropping.Enabled);
    // Reading a clipping line makes the crop available but does not switch it on.
    EXPECT_FALSE(model.UseCropping.Checked);
}

TEST_F(JobFileTest, TakesTheSameCropFromEveryFormOfTheClippingLine) {
    model.Sources.Lines.Add(kAviDir + "pal_720x576.avi");
    struct Case {
        const char* clipping;
        const char* eol;
    };
    // The line break may be CR LF or a lone LF, and a fifth value after the four insets, be it 0
    // or 1, changes nothing.
    const Case cases[] = {
        {"VirtualDub.video.filters.instance[0].SetClipping(10,8,7,8);", "\r\n"},
        {"VirtualDub.video.filters.instance[0].SetClipping(10,8,7,8);", "\n"},
        {"VirtualDub.video.filters.instance[0].SetClipping(10,8,7,8,0);", "\r\n"},
        {"VirtualDub.video.filters.instance[0].SetClipping(10,8,7,8,1);", "\r\n"},
    };
    for (const auto& c : cases) {
        const std::string job = dir.Write(
            "form.vcf",
            JobFile({"VirtualDub.video.filters.Add(\"null transform\");", c.clipping}, {}, c.eol));
        EXPECT_EQ(Browse(job), "") << c.clipping;
        EXPECT_EQ(Crop(), (std::vector<std::string>{"10", "8", "10", "8", "700", "560"}))
            << c.clipping;
    }
}

TEST_F(JobFileTest, FitsTheCropToWhatTheSourceAccepts) {
    struct Case {
        const char* source;
        const char* clipping;
        std::vector<std::string> crop;
    };
    // Two rows traced with insets 1,2,2,3. In the RGB file 720 - 1 - 2 = 717 is one over 716, so
    // left grows to 2, while the odd height 571 stands. In the 1920x1080 file left is first
    // rounded to 2, 1920 - 2 - 2 = 1916 fits, and 1080 - 2 - 3 = 1075 comes down to 1074 by
    // raising bottom to 4.
    const Case cases[] = {
        // Uncompressed RGB: any pixel, the width's surplus over four goes to the left.
        {"rgb32_720x576.avi", "10,8,7,8", {"13", "8", "7", "8", "700", "560"}},
        {"rgb32_720x576.avi", "1,2,2,3", {"2", "2", "2", "3", "716", "571"}},
        {"rgb32_720x576.avi", "8,0,12,0", {"8", "0", "12", "0", "700", "576"}},
        // YUV: even left and top, width a multiple of four, even height; the rest comes off the
        // right and the bottom.
        {"yuy2_720x576.avi", "10,8,7,8", {"10", "8", "10", "8", "700", "560"}},
        {"pal_720x576.avi", "8,0,12,0", {"8", "0", "12", "0", "700", "576"}},
        {"odd_719x575_audio.avi", "0,0,0,0", {"0", "0", "3", "1", "716", "574"}},
        {"hd_1920x1080.avi", "1,2,2,3", {"2", "2", "2", "4", "1916", "1074"}},
        {"cif_352x288_audio.avi", "5,6,4,6", {"6", "6", "6", "6", "340", "276"}},
        // The first of two video streams, 720x576, not the 320x240 of the main header.
        {"two_video_streams.avi", "10,8,7,8", {"10", "8", "10", "8", "700", "560"}},
        // No size: the insets, rounded up to even, are all there is to write.
        {"missing.avi", "10,8,7,8", {"10", "8", "8", "8", "?", "?"}},
        {"sound.wav", "9,7,0,3", {"10", "8", "0", "4", "?", "?"}},
        {"" /* empty source list */, "10,8,7,8", {"10", "8", "8", "8", "?", "?"}},
    };
    for (const auto& c : cases) {
        // A fresh model per row keeps the source and crop of the row before from passing for a
        // result of this one.
        model = WindowModel();
        // The row with an empty name adds no line at all, so the reader meets an empty source list
        // and not an empty file name.
        if (*c.source != '\0') {
            model.Sources.Lines.Add(kAviDir + c.source);
        }
        const std::string clipping =
            std::string("VirtualDub.video.filters.instance[0].SetClipping(") + c.clipping + ");";
        const std::string job = dir.Write(
            "size.vcf", JobFile({"VirtualDub.video.filters.Add(\"null transform\");", clipping},
                                {"VirtualDub.subset.AddRange(0,100);"}));
        // A source that is missing or has no picture is no error; it only leaves the kept size at
        // "?".
        EXPECT_EQ(Browse(job), "") << c.source << " " << c.clipping;
        EXPECT_EQ(Crop(), c.crop) << c.source << " " << c.clipping;
    }
}

// The loader script written for MPEG video measures the first file the indexer's project lists,
// as long as the script is as it was written.
TEST_F(JobFileTest, MeasuresALoaderScriptByTheFirstVideoItsProjectLists) {
    const std::string program = dir.MakeDir("prog") + "/";
    test::InstallTool("fake_dgindex", program + "DGIndex/DGIndex.exe");
    // Writing the loader script needs a desktop that knows the program folder. The fixture's own
    // desktop still serves the dialog for the job file.
    test::FakeDesktop indexing(program);
    // The videos are copied to the temporary folder because one case deletes the listed one.
    const std::string vob =
        dir.Write("disc/VTS_01_1.VOB", test::ReadAll(kAviDir + "pal_720x576.vob"));
    const std::string mpg = dir.Write("disc/extra.mpg", test::ReadAll(kAviDir + "program.mpg"));
    const std::string script = dir / "disc/film.AVS";
    const std::string job = dir.Write(
        "cut.vcf", JobFile({"VirtualDub.video.filters.Add(\"null transform\");",
                            "VirtualDub.video.filters.instance[0].SetClipping(10,8,7,8);"},
                           {}));
    // This is the result without a size: the insets 10, 8, 7, 8 with the right one rounded up to
    // even.
    const std::vector<std::string> unknown = {"10", "8", "8", "8", "?", "?"};
    struct Case {
        const char* name;
        std::string inputs;
        // Runs after the script and its project were written and before the job file is read.
        std::function<void()> change;
        std::vector<std::string> crop;
    };
    // The input order decides the size. With the VOB first, 720 - 10 - 7 = 703 comes down to 700;
    // with the MPEG-1 file first, 352 - 10 - 7 = 335 comes down to 332. In both cases the right
    // inset grows by three to 10.
    const Case cases[] = {
        {"DVD video first", vob + "," + mpg, [] {}, {"10", "8", "10", "8", "700", "560"}},
        {"MPEG-1 video first", mpg + "," + vob, [] {}, {"10", "8", "10", "8", "332", "272"}},
        {"script added to", vob,
         [&] { test::WriteAll(script, test::ReadAll(script) + "Crop(8,8,-8,-8)\r\n"); }, unknown},
        {"project written as .d2v",
         vob,
         [&] { std::filesystem::rename(dir / "disc/film.D2V", dir / "disc/film.d2v"); },
         {"10", "8", "10", "8", "700", "560"}},
        {"project gone", vob,
         [&] {
             // Both spellings have to go. Where file names are case-sensitive, the film.d2v
             // renamed in the case before still lies beside the new film.D2V and would count as
             // the project. Removing a name that is not there does no harm, as remove then just
             // returns false.
             std::filesystem::remove(dir / "disc/film.D2V");
             std::filesystem::remove(dir / "disc/film.d2v");
         },
         unknown},
        {"listed video gone", vob, [&] { std::filesystem::remove(vob); }, unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round restores the video and writes script and project again, which undoes what the
        // case before changed.
        test::WriteAll(vob, test::ReadAll(kAviDir + "pal_720x576.vob"));
        GenerateAVS(c.inputs, script, indexing);
        c.change();
        model = WindowModel();
        model.Sources.Lines.Add(script);
        EXPECT_EQ(Browse(job), "");
        EXPECT_EQ(Crop(), c.crop);
    }
}

TEST_F(JobFileTest, StopsAtAClippingValueThatIsNoIntegerAndKeepsWhatWasSet) {
    struct Case {
        const char* name;
        std::vector<std::string> filters;
        std::string error;
        std::vector<std::string> crop;
    };
    // In the first case the width is done before the empty fourth value fails, so right already
    // reads 10 and the kept width 700. In the second only the text of instance[0] is cut away, so
    // the call of instance[1] stays attached to its first number and the left inset fails at once,
    // which leaves right at 7 as read.
    const Case cases[] = {
        {"three values",
         {"VirtualDub.video.filters.Add(\"null transform\");",
          "VirtualDub.video.filters.instance[0].SetClipping(10,8,7);"},
         "'' ist kein gültiger Integerwert",
         // The width was settled before the missing bottom stopped the height.
         {"10", "8", "10", "", "700", "0"}},
        {"clipping of the second filter only",
         {"VirtualDub.video.filters.Add(\"resize\");",
          "VirtualDub.video.filters.instance[0].Config(640,480,0,4,3,0,320,240,4,3,0,0,1,0);",
          "VirtualDub.video.filters.Add(\"null transform\");",
          "VirtualDub.video.filters.instance[1].SetClipping(10,8,7,8,0);"},
         "'VirtualDub.video.filters.instance[1].SetClipping(10' ist kein gültiger Integerwert",
         {"VirtualDub.video.filters.instance[1].SetClipping(10", "8", "7", "8", "0", "0"}},
    };
    for (const auto& c : cases) {
        // Without a fresh model the numbers of the case before could stand where this one is
        // expected to have stopped.
        model = WindowModel();
        model.Sources.Lines.Add(kAviDir + "pal_720x576.avi");
        const std::string job = dir.Write("bad.vcf", JobFile(c.filters, kThreeRanges));
        EXPECT_EQ(Browse(job), c.error) << c.name;
        EXPECT_EQ(Crop(), c.crop) << c.name;
        // The ranges stand after the clipping and are never reached.
        EXPECT_TRUE(model.Ranges.Lines.Empty()) << c.name;
        // Cross-fading is tied to the ranges, which were not reached, while cropping is already
        // available when the error comes.
        EXPECT_FALSE(model.CrossFade.Enabled) << c.name;
        EXPECT_TRUE(model.UseCropping.Enabled) << c.name;
    }
}

// The buffer gets the values of both clipping lines, five each, and the crop is taken from the
// first four. The later line with its insets of 100 therefore has no effect on the result.
TEST_F(JobFileTest, UsesTheFirstClippingLineWhenThereAreSeveral) {
    model.Sources.Lines.Add(kAviDir + "pal_720x576.avi");
    const std::string job = dir.Write(
        "two.vcf", JobFile({"VirtualDub.video.filters.Add(\"null transform\");",
                            "VirtualDub.video.filters.instance[0].SetClipping(10,8,7,8,0);",
                            "VirtualDub.video.filters.Add(\"null transform\");",
                            "VirtualDub.video.filters.instance[1].SetClipping(100,100,100,100,0);"},
                           {}));
    EXPECT_EQ(Browse(job), "");
    EXPECT_EQ(Crop(), (std::vector<std::string>{"10", "8", "10", "8", "700", "560"}));
    // Each clipping line's values go below those of the line before.
    EXPECT_EQ(model.ScriptBuffer.Lines.Count(), 10u);
    // Entry 5 is the first value of the second line. It still carries its call because only the
    // text for instance[0] is cut off.
    EXPECT_EQ(model.ScriptBuffer.Lines[5], "VirtualDub.video.filters.instance[1].SetClipping(100");
}

TEST_F(JobFileTest, ASecondFileReplacesTheRangesAndKeepsCropAndFlagsWithoutClipping) {
    model.Sources.Lines.Add(kAviDir + "pal_720x576.avi");
    EXPECT_EQ(Browse(dir.Write("first.vcf", JobFile(kResize, kThreeRanges))), "");
    // This file has a range but no clipping line: the ranges are replaced, while the crop of the
    // first file stays.
    const std::string second =
        dir.Write("second.vcf", JobFile({}, {"VirtualDub.subset.AddRange(5,6);"}));
    EXPECT_EQ(Browse(second), "");
    EXPECT_EQ(model.JobFile.Text, second);
    EXPECT_EQ(model.Ranges.Lines.Lines(), (std::vector<std::string>{"5:6"}));
    EXPECT_EQ(Crop(), (std::vector<std::string>{"10", "8", "10", "8", "700", "560"}));

    // With neither ranges nor clipping, the range list and the buffer are emptied all the same,
    // but controls enabled by an earlier file are not disabled again.
    const std::string third = dir.Write("third.vcf", JobFile({}, {}));
    EXPECT_EQ(Browse(third), "");
    EXPECT_TRUE(model.Ranges.Lines.Empty());
    EXPECT_TRUE(model.ScriptBuffer.Lines.Empty());
    EXPECT_TRUE(model.UseCropping.Enabled);
    EXPECT_TRUE(model.CrossFade.Enabled);
}

TEST_F(JobFileTest, ChangesNothingWhenCancelledOrTheFileIsMissing) {
    model.Sources.Lines.Add(kAviDir + "pal_720x576.avi");
    const std::string job = dir.Write("cut.vcf", JobFile(kResize, kThreeRanges));
    EXPECT_EQ(Browse(job), "");
    // A copy taken after one good read; the three attempts below are compared with it, so even the
    // file name shown must not change.
    const WindowModel before = model;
    const auto unchanged = [&](const char* name) {
        EXPECT_EQ(model.JobFile.Text, before.JobFile.Text) << name;
        EXPECT_EQ(model.ScriptBuffer.Lines, before.ScriptBuffer.Lines) << name;
        EXPECT_EQ(model.Ranges.Lines, before.Ranges.Lines) << name;
        EXPECT_EQ(Crop(), (std::vector<std::string>{"10", "8", "10", "8", "700", "560"})) << name;
    };

    desktop.Cancel();
    VCFBrowse(model, desktop);
    unchanged("cancelled");
    EXPECT_EQ(Browse(dir / "missing.vcf"), "");
    unchanged("missing file");
    // A folder exists under the chosen name but cannot be read as a file, and it has to be treated
    // like a missing one.
    EXPECT_EQ(Browse(dir.MakeDir("folder.vcf")), "");
    unchanged("folder");
}

TEST_F(JobFileTest, ReadsTextUpToCtrlZAndALastLineWithoutBreak) {
    // Ctrl+Z ends the text in the middle of a line. The range before it counts although no line
    // break follows, and the one after it is dropped.
    const std::string text =
        "VirtualDub.subset.AddRange(1,2);\r\n"
        "VirtualDub.subset.AddRange(3,4);\x1A"
        "VirtualDub.subset.AddRange(5,6);\r\n";
    EXPECT_EQ(Browse(dir.Write("eof.vcf", text)), "");
    EXPECT_EQ(model.Ranges.Lines.Lines(), (std::vector<std::string>{"1:2", "3:4"}));

    EXPECT_EQ(Browse(dir.Write("last.vcf", "VirtualDub.subset.AddRange(7,8);")), "");
    EXPECT_EQ(model.Ranges.Lines.Lines(), (std::vector<std::string>{"7:8"}));
}

TEST_F(JobFileTest, RewritesARangeLineOneStepAfterTheOther) {
    // Each step works on what the one before left, so a removal can join the text of a call.
    const std::string text =
        "VirtualDub.subset.AddRange(1,2);VirtualDub.subset.AddRange(3,4);\r\n"
        "VirtualDub.subset.AddRange(5,6);VirtualDub.subset.Add);Range(7,8);\r\n"
        "VirtualDub.subset.AddRange(9, 10) ;);\r\n"
        "VirtualDub.subset.AddRange(11,VirtualDub.subset.AddRange(12,13);\r\n"
        "VirtualDub.subset.AddRange(14,15);\r\n";
    // The second line shows the order. Removing ");" first joins "Add" and "Range(" into a
    // complete call, which the next step then removes, leaving 5,67,8 and so 5:67:8. Removing the
    // calls first would leave that one standing. In the third line ") ;" survives because the
    // blank keeps it from matching ");".
    EXPECT_EQ(Browse(dir.Write("steps.vcf", text)), "");
    EXPECT_EQ(model.Ranges.Lines.Lines(),
              (std::vector<std::string>{"1:23:4", "5:67:8", "9: 10) ;", "11:12:13", "14:15"}));
}

TEST_F(JobFileTest, SizesAndInsetsAddUpIn64Bits) {
    // An RGB source takes any pixel position, so no rounding to even numbers mixes with the sums.
    model.Sources.Lines.Add(kAviDir + "rgb32_720x576.avi");
    const std::string job = dir.Write(
        "extreme.vcf",
        JobFile({"VirtualDub.video.filters.Add(\"null transform\");",
                 "VirtualDub.video.filters.instance[0].SetClipping(-2147483647,-2147483648,"
                 "-2147483648,-2147483648);"},
                {}));
    // Negative insets add to the size. The height is 576 + 2 * 2147483648 = 4294967872, and left
    // takes the surplus of three: -2147483647 + 3 = -2147483644.
    EXPECT_EQ(Browse(job), "");
    // 720 + 2147483647 + 2147483648 = 4294968015 leaves 3 over four; 32 bits would wrap to 719.
    EXPECT_EQ(Crop(), (std::vector<std::string>{"-2147483644", "-2147483648", "-2147483648",
                                                "-2147483648", "4294968012", "4294967872"}));
}

TEST_F(JobFileTest, SurvivesBinaryGarbageAndLinesOfManyMegabytes) {
    model.Sources.Lines.Add(kAviDir + "pal_720x576.avi");
    // The seed is fixed and the generator's sequence is laid down by the standard, so each run
    // reads the same noise.
    std::mt19937 random(20061215);
    std::string garbage(1 << 20, '\0');
    for (char& byte : garbage) {
        // Ctrl+Z would end the text at once; leave it out so that all of it is read.
        do {
            byte = static_cast<char>(random());
        } while (byte == '\x1A');
    }
    // Lines that look like the ones the reader knows, in the middle of noise.
    garbage.insert(1000, "\nVirtualDub.subset.AddRange(");
    // Placed after the range line on purpose: the range is read first and is still in the list
    // once the clipping has failed.
    garbage.insert(5000, "SetClipping(");
    const std::string error = Browse(dir.Write("garbage.vcf", garbage));
    // The noise after "SetClipping(" is no integer; the message holds it up to its first NUL.
    ASSERT_FALSE(error.empty());
    EXPECT_EQ(error.front(), '\'');
    EXPECT_EQ(model.Ranges.Lines.Count(), 1u);

    // Eight times 2^20 digits fit no integer type, so this passes only while ranges are carried as
    // text and not converted.
    const std::string longRange = std::string(8 << 20, '7');
    const std::string job = dir.Write(
        "long.vcf", JobFile(kResize, {"VirtualDub.subset.AddRange(" + longRange + ",1);"}));
    EXPECT_EQ(Browse(job), "");
    ASSERT_EQ(model.Ranges.Lines.Count(), 1u);
    EXPECT_EQ(model.Ranges.Lines[0], longRange + ":1");
    // The clipping line of the same file was read as well, so the huge line did not disturb the
    // rest.
    EXPECT_EQ(model.KeptWidth.Text, "700");
}

}  // namespace
}  // namespace morvek
