/*
 * Saves AviSynth scripts from a filled-in window model and compares the text written with the text
 * expected. The fixture gives a test its own temporary folder, a fake desktop whose program folder
 * lies inside it, and a new model; the test fills the model, calls SaveAVS and reads the file
 * back. Lines follow one order: sources, ranges, deinterlacer, denoiser, crop, fade, AutoCrop;
 * with FFT3D the crop moves between the plugin load and the conversion. Table tests reuse one
 * model for their cases, so lists that grow must be reset in between. Failure tests check that
 * files and the audio list stay as they were.
 */
#include "script/composer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/path.h"
#include "base/text.h"
#include "base/text_list.h"
#include "fake_desktop.h"
#include "temp_dir.h"

namespace morvek {
namespace {

using test::Exists;
using test::FakeDesktop;
using test::ReadAll;
using test::TempDir;
using Lines = std::vector<std::string>;

// Joined by the preprocessor, not at run time: the macro has to be a string literal that ends with
// a path separator.
const std::string kAviDir = MORVEK_TEST_DATA_DIR "avi/";
const std::string kFft3d = "fft3dgpu(OH=16,OW=16,BH=48,BW=48,BT=4,plane=4,Sigma=2,Sharpen=1)";
// What a script written for a size not known at saving does before the conversion to YV12.
const Lines kCutInScript = {
    "# ConvertToYV12 needs an even width and height: an odd last column or row is cut off",
    "Crop(0,0,-(Width%2),-(Height%2))"};

// A temporary folder whose path does not itself look like an AVI or AVS name, so the source line
// depends only on what a test puts there.
std::unique_ptr<TempDir> NeutralTempDir() {
    // A temporary path can hold these letters by chance, so another folder is made until one does
    // not. The path is upper-cased first because the source check ignores case: "film.avs" counts
    // as a script just as "FILM.AVS" would. With "avi" somewhere in the path, the "mpeg source"
    // case would get an AVISource line instead of an empty one.
    for (;;) {
        auto dir = std::make_unique<TempDir>();
        const std::string upper = AnsiUpperCase(dir->Path());
        if (upper.find("AVI") == std::string::npos && upper.find("AVS") == std::string::npos) {
            return dir;
        }
    }
}

// GoogleTest builds a new fixture for each test, so model changes carry over between the cases of
// one test but not from one test to the next.
class SaveAVSTest : public testing::Test {
  protected:
    SaveAVSTest() : owner_(NeutralTempDir()), dir(*owner_), desktop(dir / "prog/") {
        model.ScriptPath.Text = dir / "out.avs";
    }

    // The content is the word "video", not an AVI, so the composer finds a file that exists but
    // cannot measure its picture. Tests that depend on the frame size copy a real AVI instead.
    std::string Source(const std::string& name) { return dir.Write(name, "video"); }
    // The job file has to exist for the range and filter lines to be written; the ranges
    // themselves come from the model's list, as "start:length". They are appended, so a second
    // call on the same model needs the list emptied first.
    void UseJobFile(Lines ranges) {
        model.JobFile.Text = dir.Write("job.vcf", "VirtualDub.video.SetRange();\r\n");
        for (const auto& range : ranges) {
            model.Ranges.Lines.Add(range);
        }
    }
    std::string Plugin(const std::string& dll) {
        // The / binds tighter than the +, so the folder is joined to its path before the quotes
        // and the DLL name are added. It must be the same "prog/" folder that the constructor
        // hands to the desktop.
        return "LoadPlugin(\"" + dir / "prog/Plugins/" + dll + "\")";
    }
    // The line break that ends the file gives no extra empty entry: a source line followed by an
    // empty range line comes back as two lines.
    Lines Written() { return SplitLines(ReadAll(model.ScriptPath.Text)); }

    // Members are initialised in this order, whatever the constructor's list says: dir refers to
    // the folder owner_ holds, and desktop takes its path from dir. Moving owner_ below either of
    // them would make them use a folder that is not there yet.
    std::unique_ptr<TempDir> owner_;
    const TempDir& dir;
    FakeDesktop desktop;
    WindowModel model;
};

// Turns on one option of nearly each kind, so the order of the lines shows. A range "start:length"
// becomes first and last frame: "2000:500" gives 2000 + 500 - 1 = 2499, hence Trim(2000,2499).
TEST_F(SaveAVSTest, WritesTheFullScriptWithCrLfAndListsItForAudio) {
    const std::string first = Source("capture1.avi");
    const std::string second = Source("capture2.avi");
    model.Sources.Lines.Add(first);
    model.Sources.Lines.Add(second);
    UseJobFile({"0:1000", "2000:500"});
    model.Deinterlace.Text = "FieldDeinterlace";
    model.Denoise.Text = "Low denoise";
    model.Denoise.ItemIndex = 1;
    model.UseCropping.Checked = true;
    model.CropLeft.Text = "8";
    model.CropTop.Text = "4";
    model.KeptWidth.Text = "704";
    model.KeptHeight.Text = "568";
    model.FadeInOut.Checked = true;
    model.FadeLength.Text = "50";
    model.AddToAudio.Checked = true;
    model.AudioFiles.Lines.Add("earlier.avs");

    SaveAVS(model, desktop);

    const std::string expected = "AVISource(\"" + first + "\")+AVISource(\"" + second + "\")\r\n" +
                                 "Trim(0,999)+Trim(2000,2499)\r\n" + Plugin("Decomb.dll") + "\r\n" +
                                 "FieldDeinterlace(blend=false)\r\n" + Plugin("FluxSmooth.dll") +
                                 "\r\n" + "FluxSmooth(5,7)\r\n" + "Crop(8,4,704,568)\r\n" +
                                 "Reverse.FadeOut(50).Reverse.FadeOut2(50)\r\n";
    // The raw bytes are compared, not split lines, so that a bare LF or a missing final line break
    // would show.
    EXPECT_EQ(ReadAll(model.ScriptPath.Text), expected);
    // The new script goes after the entries already in the list.
    EXPECT_EQ(model.AudioFiles.Lines.Lines(), (Lines{"earlier.avs", model.ScriptPath.Text}));
    EXPECT_TRUE(desktop.Messages.empty());
}

// The first source alone decides: in the case with an empty first line the second file exists and
// still nothing is written. A folder named like an AVI does not count as a source file either.
TEST_F(SaveAVSTest, WritesNothingAndSaysNothingWithoutAnExistingFirstSource) {
    struct Case {
        const char* name;
        Lines sources;
        bool addToSource;
    };
    const Case cases[] = {
        {"empty list", {}, false},
        {"missing file", {dir / "gone.avi"}, false},
        {"folder", {dir.MakeDir("clips.avi")}, false},
        {"missing file, first line empty", {"", Source("second.avi")}, false},
        {"missing source script", {dir / "gone.avs"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.Sources.Lines = TextList();
        for (const auto& source : c.sources) {
            model.Sources.Lines.Add(source);
        }
        model.AddToSourceScript.Checked = c.addToSource;
        // Fade and audio are both on, so there would be a line to write and an entry to add if the
        // save went ahead.
        model.FadeInOut.Checked = true;
        model.AddToAudio.Checked = true;

        SaveAVS(model, desktop);

        EXPECT_FALSE(Exists(model.ScriptPath.Text));
        EXPECT_TRUE(model.AudioFiles.Lines.Empty());
        EXPECT_TRUE(desktop.Messages.empty());
    }
}

// The letters are looked for in the whole path, not just in the extension: TAPE.MPG in a folder
// named AVIS gets an AVISource line. Sources after the first are not asked, so an MPG followed by
// an AVI leaves the line empty, while empty entries between sources are skipped.
TEST_F(SaveAVSTest, SourceLineJoinsTheSourcesOnlyWhenTheFirstLooksLikeAviOrAvs) {
    const std::string mpg = Source("CAPTURE/TAPE.MPG");
    const std::string mpgInAvisFolder = Source("AVIS/TAPE.MPG");
    const std::string lowerAvs = Source("film.avs");
    const std::string a = Source("a.avi");
    const std::string b = Source("b.avi");
    struct Case {
        const char* name;
        Lines sources;
        std::string expected;
    };
    std::vector<Case> cases = {
        {"mpeg source", {mpg, a}, ""},
        {"mpeg in a folder named AVIS",
         {mpgInAvisFolder},
         "AVISource(\"" + mpgInAvisFolder + "\")"},
        {"lower-case extension", {lowerAvs}, "AVISource(\"" + lowerAvs + "\")"},
        {"empty line between sources",
         {a, "", b},
         "AVISource(\"" + a + "\")+AVISource(\"" + b + "\")"},
    };
    // Windows file names hold no quotes.
    if (kNativePathStyle != PathStyle::Windows) {
        // A name with quotes needs AviSynth's triple-quoted form, since a plain string would end
        // at the first quote inside it.
        const std::string quoted = Source("say \"cut\".avi");
        cases.push_back(
            {"name holding a quote", {quoted}, "AVISource(\"\"\"" + quoted + "\"\"\")"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.Sources.Lines = TextList();
        for (const auto& source : c.sources) {
            model.Sources.Lines.Add(source);
        }

        SaveAVS(model, desktop);

        // No job file is set, so the source line is the whole script; for the MPG that leaves a
        // single line break.
        EXPECT_EQ(ReadAll(model.ScriptPath.Text), c.expected + "\r\n");
    }
}

// The last frame is start + length - 1: "007:3" gives 7 and 9. "0:1" would give Trim(0,0), which
// AviSynth reads as up to the end of the clip, so one frame at 0 is written as Trim(0,-1); "5:1"
// needs no such form. Sums go past 32 bits without wrapping: 2147483647 + 2 - 1 = 2147483648. With
// cross-fade, the first range that is written only fades out and later ones also fade in, so a
// dropped "0:0" in front does not count as the first.
TEST_F(SaveAVSTest, RangeLineKeepsEveryRangeOfTheJob) {
    struct Case {
        const char* name;
        Lines ranges;
        bool crossFade;
        std::string expected;
    };
    const Case cases[] = {
        {"no ranges", {}, false, ""},
        {"leading zeros", {"007:3"}, false, "Trim(7,9)"},
        {"one frame at frame 0", {"0:1", "5:1"}, false, "Trim(0,-1)+Trim(5,5)"},
        {"beyond 32 bits", {"2147483647:2"}, false, "Trim(2147483647,2147483648)"},
        // No Trim call keeps no frames: ranges without any are left out.
        {"ranges of no frames", {"0:0", "500:0", "20:5", "30:-3"}, false, "Trim(20,24)"},
        {"only ranges of no frames", {"0:0", "7:0"}, false, ""},
        {"cross fade, one range", {"0:100"}, true, "Trim(0,99).FadeOut2(30)"},
        {"cross fade after a range of no frames",
         {"0:0", "0:100", "200:0", "400:10"},
         true,
         "Trim(0,99).FadeOut2(30)+Trim(400,409).Reverse.FadeOut(30).Reverse.FadeOut2(30)"},
        {"cross fade",
         {"0:100", "200:50", "400:10"},
         true,
         "Trim(0,99).FadeOut2(30)+Trim(200,249).Reverse.FadeOut(30).Reverse.FadeOut2(30)"
         "+Trim(400,409).Reverse.FadeOut(30).Reverse.FadeOut2(30)"},
    };
    model.Sources.Lines.Add(Source("film.avi"));
    model.CrossFadeLength.Text = "30";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // UseJobFile appends, so without this reset a case would also get the ranges of the cases
        // before it.
        model.Ranges.Lines = TextList();
        UseJobFile(c.ranges);
        model.CrossFade.Checked = c.crossFade;

        SaveAVS(model, desktop);

        const Lines lines = Written();
        // The range line is there even when it is empty. The assertion stops the test before
        // lines[1] could be read out of bounds.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], c.expected);
    }
}

// The length goes into the script as text, not as a number. The "%x" would be taken for a
// conversion if the field ever ended up in a printf-style format string.
TEST_F(SaveAVSTest, CrossFadeLengthIsWrittenAsItStandsWhateverItHolds) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "Trim(0,99).FadeOut2()+Trim(200,249).Reverse.FadeOut().Reverse.FadeOut2()"},
        {"%x_fade",
         "Trim(0,99).FadeOut2(%x_fade)+Trim(200,249).Reverse.FadeOut(%x_fade).Reverse.FadeOut2(%"
         "x_fade)"},
    };
    model.Sources.Lines.Add(Source("film.avi"));
    UseJobFile({"0:100", "200:50"});
    model.CrossFade.Checked = true;
    for (const auto& [length, expected] : cases) {
        SCOPED_TRACE(length);
        model.CrossFadeLength.Text = length;
        SaveAVS(model, desktop);
        // at() throws if the range line is missing, where [] would read past the end.
        EXPECT_EQ(Written().at(1), expected);
    }
}

// The numbers for FluxSmooth go with the list index: 1 gives (5,7), 2 gives (7,7), 3 gives
// (10,15), while 4 is FFT3D. With index -1, text typed by hand, only the plugin is loaded. The
// deinterlacer is matched with its case: "fielddeinterlace" adds no line.
TEST_F(SaveAVSTest, FilterLinesFollowTheDeinterlaceAndDenoiseChoices) {
    struct Case {
        std::string deinterlace;
        std::string denoise;
        int denoiseIndex;
        Lines expected;
        // The flags are set by position at the end of a case, so to reach autoCrop a case must
        // also spell out crop and fade.
        bool crop = false, fade = false, autoCrop = false;
    };
    const Case cases[] = {
        {"Interlaced", "No denoise", 0, {}},
        {"SmoothDeinterlace",
         "Medium denoise",
         2,
         {Plugin("SmoothDeinterlacer.dll"), "SmoothDeinterlace(lacethresh=15, edgethresh=15)",
          Plugin("FluxSmooth.dll"), "FluxSmooth(7,7)"}},
        {"Interlaced", "Strong denoise", 3, {Plugin("FluxSmooth.dll"), "FluxSmooth(10,15)"}},
        {"fielddeinterlace",
         "FFT3D",
         4,
         {Plugin("FluxSmooth.dll"), "ConvertToYV12()",
          "fft3dgpu(OH=16,OW=16,BH=48,BW=48,BT=4,plane=4,Sigma=2,Sharpen=1)"}},
        // The LoadPlugin call gives no clip: the script ends with the clip before it, unless a
        // line after it gives one.
        {"Interlaced", "typed by hand", -1, {Plugin("FluxSmooth.dll"), "last"}},
        {"Interlaced", "typed by hand", -1, {Plugin("FluxSmooth.dll"), "Crop(0,0,700,560)"}, true},
        {"Interlaced",
         "typed by hand",
         -1,
         {Plugin("FluxSmooth.dll"), "Reverse.FadeOut(5).Reverse.FadeOut2(5)"},
         false,
         true},
        {"Interlaced",
         "typed by hand",
         -1,
         {Plugin("FluxSmooth.dll"), Plugin("AutoCrop.dll"),
          "AutoCrop(0, 4, 2, 2, 2, 2, 2, 40, 10)"},
         false,
         false,
         true},
    };
    // A real AVI of an even size, which the conversion to YV12 takes as it is.
    model.Sources.Lines.Add(dir.Write("film.avi", ReadAll(kAviDir + "pal_720x576.avi")));
    // One range is enough; without the job file the filter lines under test would not be written
    // at all.
    UseJobFile({"0:10"});
    model.CropLeft.Text = "0";
    model.CropTop.Text = "0";
    model.KeptWidth.Text = "700";
    model.KeptHeight.Text = "560";
    model.FadeLength.Text = "5";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deinterlace + " / " + c.denoise + (c.crop ? " / crop" : "") +
                     (c.fade ? " / fade" : "") + (c.autoCrop ? " / AutoCrop" : ""));
        model.Deinterlace.Text = c.deinterlace;
        model.Denoise.Text = c.denoise;
        model.Denoise.ItemIndex = c.denoiseIndex;
        model.UseCropping.Checked = c.crop;
        model.FadeInOut.Checked = c.fade;
        model.AutoCrop.Checked = c.autoCrop;

        SaveAVS(model, desktop);

        const Lines lines = Written();
        ASSERT_GE(lines.size(), 2u);
        // Skips the source and range lines, so a case lists just what follows them. The size check
        // above keeps begin() + 2 inside the vector.
        EXPECT_EQ(Lines(lines.begin() + 2, lines.end()), c.expected);
    }
}

// A "?" in a kept size means it is not known. Crop then gets the negated right or bottom margin,
// which AviSynth counts from the far edge: a right margin of 6 becomes -6. Width and height are
// handled apart, so "?" and "560" give Crop(10,8,-6,560).
TEST_F(SaveAVSTest, CropOfAnUnknownSizeCutsFromTheRightAndTheBottom) {
    struct Case {
        std::string width;
        std::string height;
        std::string expected;
    };
    const Case cases[] = {
        {"700", "560", "Crop(10,8,700,560)"},
        {"?", "?", "Crop(10,8,-6,-4)"},
        {"?", "560", "Crop(10,8,-6,560)"},
        // Whatever else the fields hold is written as it stands.
        {"-6", "wide", "Crop(10,8,-6,wide)"},
    };
    model.Sources.Lines.Add(Source("film.avi"));
    UseJobFile({"0:10"});
    model.UseCropping.Checked = true;
    model.CropLeft.Text = "10";
    model.CropTop.Text = "8";
    model.CropRight.Text = "6";
    model.CropBottom.Text = "4";
    for (const auto& c : cases) {
        model.KeptWidth.Text = c.width;
        model.KeptHeight.Text = c.height;
        SaveAVS(model, desktop);
        EXPECT_EQ(Written().back(), c.expected);
    }
    // The right margin is converted to an integer once the width is "?", so an empty field throws
    // instead of giving a crop with a hole in it.
    model.KeptWidth.Text = "?";
    model.CropRight.Text = "";
    EXPECT_THROW(SaveAVS(model, desktop), ConversionError);
}

// YV12 stores colour at half size in both directions, so an odd kept size is brought down to an
// even one before the conversion: 571 becomes 570 and 715 becomes 714. A height of 1 stays 1,
// because Crop takes 0 as up to the edge. The left offset may stay odd, as the crop is done before
// the conversion. Hexadecimal sizes are left as typed: $2BD is 701 and 0x231 is 561, both odd, so
// the script has to cut them.
TEST_F(SaveAVSTest, WithFft3dTheCropComesBeforeTheConversionAtAnEvenSize) {
    struct Case {
        std::string left, width, height;
        std::string expected;
        bool cutInScript = false;
    };
    const Case cases[] = {
        // The worked example on an RGB source: the crop starts on an odd pixel.
        {"13", "700", "560", "Crop(13,8,700,560)"},
        {"2", "716", "571", "Crop(2,8,716,570)"},
        {"3", "715", "1", "Crop(3,8,714,1)"},
        // What these keep is not known here: the script cuts an odd last column or row itself.
        {"10", "?", "?", "Crop(10,8,-6,-4)", true},
        {"10", "-7", "wide", "Crop(10,8,-7,wide)", true},
        {"10", "$2BD", "0x231", "Crop(10,8,$2BD,0x231)", true},
    };
    model.Sources.Lines.Add(Source("film.avi"));
    UseJobFile({"0:10"});
    model.Denoise.Text = "FFT3D";
    model.Denoise.ItemIndex = 4;
    model.UseCropping.Checked = true;
    model.CropTop.Text = "8";
    model.CropRight.Text = "6";
    model.CropBottom.Text = "4";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        model.CropLeft.Text = c.left;
        model.KeptWidth.Text = c.width;
        model.KeptHeight.Text = c.height;

        SaveAVS(model, desktop);

        // The crop comes after the plugin load but before ConvertToYV12; a cut made by the script
        // goes between the crop and the conversion, where it sees the cropped size.
        Lines expected = {Plugin("FluxSmooth.dll"), c.expected};
        if (c.cutInScript) {
            expected.insert(expected.end(), kCutInScript.begin(), kCutInScript.end());
        }
        expected.insert(expected.end(), {"ConvertToYV12()", kFft3d});
        const Lines lines = Written();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(Lines(lines.begin() + 2, lines.end()), expected);
    }
}

// A source that can be measured gets exact numbers: 719x575 is odd both ways, so one column and
// one row go, and 720x576 needs no cut. A source that cannot be measured gets the expressions,
// which AviSynth works out when it opens the script.
TEST_F(SaveAVSTest, WithFft3dAndNoCropAnOddSourceLosesItsLastColumnOrRow) {
    struct Case {
        std::string source;
        Lines cut;
    };
    const Case cases[] = {
        {"pal_720x576.avi", {}},
        {"odd_719x575_audio.avi",
         {"# ConvertToYV12 needs an even width and height: the last column and row are cut off",
          "Crop(0,0,-1,-1)"}},
        // Not measured here: an AVI of another kind, or a script of the user's.
        {"", kCutInScript},
    };
    UseJobFile({"0:10"});
    model.Denoise.Text = "FFT3D";
    model.Denoise.ItemIndex = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        model.Sources.Lines.Clear();
        // An empty case name selects content that is no AVI. The path stays the same from case to
        // case, so the size has to be read afresh on each save.
        model.Sources.Lines.Add(
            dir.Write("film.avi", c.source.empty() ? "video" : ReadAll(kAviDir + c.source)));

        SaveAVS(model, desktop);

        Lines expected = {Plugin("FluxSmooth.dll")};
        expected.insert(expected.end(), c.cut.begin(), c.cut.end());
        expected.insert(expected.end(), {"ConvertToYV12()", kFft3d});
        const Lines lines = Written();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(Lines(lines.begin() + 2, lines.end()), expected);
    }
    // Without FFT3D nothing is cut.
    model.Denoise.Text = "Low denoise";
    // The source is still the unmeasured one from the last case, which got the cut lines with
    // FFT3D; it shows that the cut belongs to the conversion and not to the source.
    model.Denoise.ItemIndex = 1;
    SaveAVS(model, desktop);
    const Lines lines = Written();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Lines(lines.begin() + 2, lines.end()),
              (Lines{Plugin("FluxSmooth.dll"), "FluxSmooth(5,7)"}));
}

// Range, deinterlacer, denoiser and crop are all filled in to show that they are left out when the
// job file does not exist, without even an empty range line. The fade length is again plain text:
// "12 frames" lands in the script unchanged.
TEST_F(SaveAVSTest, WithoutAJobFileOnlyFadeAndAutoCropFollowTheSourceLine) {
    const std::string source = Source("film.avi");
    model.Sources.Lines.Add(source);
    model.JobFile.Text = dir / "missing.vcf";
    model.Ranges.Lines.Add("0:100");
    model.Deinterlace.Text = "FieldDeinterlace";
    model.Denoise.Text = "Low denoise";
    model.Denoise.ItemIndex = 1;
    model.UseCropping.Checked = true;
    model.FadeInOut.Checked = true;
    model.FadeLength.Text = "12 frames";
    model.AutoCrop.Checked = true;

    SaveAVS(model, desktop);

    EXPECT_EQ(Written(), (Lines{"AVISource(\"" + source + "\")",
                                "Reverse.FadeOut(12 frames).Reverse.FadeOut2(12 frames)",
                                Plugin("AutoCrop.dll"), "AutoCrop(0, 4, 2, 2, 2, 2, 2, 40, 10)"}));
}

// Only the Checked state counts, not whether the box is enabled. The user's script already gives
// the clip, so no source line is added, and its path, not that of the usual target, goes into the
// audio list. The script's ending is kept: with a final line break the added text ends with one
// too; without it, a break is put in front of the new lines and none after them.
TEST_F(SaveAVSTest, AddToSourceScriptAppendsToTheFirstSourceEvenWhenDisabled) {
    struct Case {
        const char* name;
        std::string original;
        std::string expected;
    };
    const std::string added = "Trim(0,99)\r\nReverse.FadeOut(50).Reverse.FadeOut2(50)";
    const Case cases[] = {
        {"final line break", "Import(\"x.avs\")\r\nBob()\r\n",
         "Import(\"x.avs\")\r\nBob()\r\n" + added + "\r\n"},
        {"no final line break", "Import(\"x.avs\")\r\nBob()",
         "Import(\"x.avs\")\r\nBob()\r\n" + added},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, because the save before it has appended to this same file.
        const std::string script = dir.Write("own.avs", c.original);
        model.Sources.Lines = TextList();
        model.Sources.Lines.Add(script);
        model.AudioFiles.Lines = TextList();
        UseJobFile({"0:100"});
        model.FadeInOut.Checked = true;
        model.AddToAudio.Checked = true;
        model.AddToSourceScript.Checked = true;
        model.AddToSourceScript.Enabled = false;

        SaveAVS(model, desktop);

        EXPECT_EQ(ReadAll(script), c.expected);
        EXPECT_FALSE(Exists(model.ScriptPath.Text));
        EXPECT_EQ(model.AudioFiles.Lines.Lines(), Lines{script});
        // Empties the list for the next UseJobFile call; otherwise the second case would get two
        // Trim calls.
        model.Ranges.Lines = TextList();
    }
}

// Nothing after a return or after __END__ is run, so appending there is refused with an error
// instead of producing lines without effect. The return is found in spite of its capital letter,
// its argument and the comment behind it.
TEST_F(SaveAVSTest, AddToSourceScriptRefusesAScriptThatEndsBeforeTheAddedLines) {
    const std::string original = "AVISource(\"a.avi\")\r\nReturn Trim(0, 99) # done\r\n";
    const std::string script = dir.Write("own.avs", original);
    model.Sources.Lines.Add(script);
    UseJobFile({"0:100"});
    model.AddToSourceScript.Checked = true;
    model.AddToAudio.Checked = true;
    try {
        SaveAVS(model, desktop);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "An " + script +
                      " kann nichts angefügt werden: das Skript endet mit return, angefügte "
                      "Zeilen würden nie ausgeführt");
    }
    EXPECT_EQ(ReadAll(script), original);
    EXPECT_TRUE(model.AudioFiles.Lines.Empty());

    test::WriteAll(script, "AVISource(\"a.avi\")\r\n__END__\r\n");
    EXPECT_THROW(SaveAVS(model, desktop), Error);
    EXPECT_EQ(ReadAll(script), "AVISource(\"a.avi\")\r\n__END__\r\n");
    EXPECT_TRUE(model.AudioFiles.Lines.Empty());
}

// Each failure must stop before the target is touched and before the audio list grows.
TEST_F(SaveAVSTest, FailuresLeaveTheTargetAndTheAudioListAlone) {
    // The blocks below share this model and run in order. Each undoes its own change where a later
    // one would trip over it, so that a block fails for its own reason alone.
    model.Sources.Lines.Add(Source("film.avi"));
    model.AddToAudio.Checked = true;
    model.AudioFiles.Lines.Add("earlier.avs");
    const std::string old = "old script\r\n";

    {
        SCOPED_TRACE("length that is not an integer");
        test::WriteAll(model.ScriptPath.Text, old);
        // The second length ends in the letter O, not a zero. The range before it is valid, so
        // this also shows that no part of the script is written before the whole of it has been
        // worked out.
        UseJobFile({"0:100", "200:5O"});
        try {
            SaveAVS(model, desktop);
            ADD_FAILURE() << "no conversion error";
        } catch (const ConversionError& e) {
            EXPECT_STREQ(e.what(), "'5O' ist kein gültiger Integerwert");
        }
        EXPECT_EQ(ReadAll(model.ScriptPath.Text), old);
    }
    {
        SCOPED_TRACE("start that is not an integer");
        model.Ranges.Lines = TextList{"ten:100"};
        try {
            SaveAVS(model, desktop);
            ADD_FAILURE() << "no conversion error";
        } catch (const ConversionError& e) {
            EXPECT_STREQ(e.what(), "'ten' ist kein gültiger Integerwert");
        }
        EXPECT_EQ(ReadAll(model.ScriptPath.Text), old);
        model.Ranges.Lines = TextList{"0:100"};
    }
    {
        SCOPED_TRACE("read-only target");
        // Works only for a user bound by file modes: root may write to a 0444 file, and then no
        // error would come.
        ASSERT_EQ(::chmod(model.ScriptPath.Text.c_str(), 0444), 0);
        try {
            SaveAVS(model, desktop);
            ADD_FAILURE() << "no file error";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(model.ScriptPath.Text), std::string::npos);
        }
        EXPECT_EQ(ReadAll(model.ScriptPath.Text), old);
        // If the file stayed read-only, the later blocks would find the old text intact because of
        // its mode and not because SaveAVS stopped in time.
        ASSERT_EQ(::chmod(model.ScriptPath.Text.c_str(), 0644), 0);
    }
    {
        SCOPED_TRACE("target in a missing folder");
        const std::string target = model.ScriptPath.Text;
        model.ScriptPath.Text = dir / "nowhere/out.avs";
        EXPECT_THROW(SaveAVS(model, desktop), FileError);
        EXPECT_FALSE(Exists(model.ScriptPath.Text));
        model.ScriptPath.Text = target;
    }
    {
        SCOPED_TRACE("source name that no script string can hold");
        // Three quotes in a row would end even a triple-quoted string, so neither form can hold
        // this name. The file need not exist: it is the second source, and only the first is
        // checked for that.
        model.Sources.Lines.Add(dir / "b\"\"\"c.avi");
        EXPECT_THROW(SaveAVS(model, desktop), UnsafeNameError);
        EXPECT_EQ(ReadAll(model.ScriptPath.Text), old);
        model.Sources.Lines = TextList{model.Sources.Lines[0]};
    }
    {
        SCOPED_TRACE("program folder that no script string can hold");
        FakeDesktop brokenFolder(dir.Path() + "line\nbreak/");
        // The plugin path is built only when a plugin is loaded, so AutoCrop has to be on for the
        // line break in the program folder to matter.
        model.AutoCrop.Checked = true;
        EXPECT_THROW(SaveAVS(model, brokenFolder), UnsafeNameError);
        EXPECT_EQ(ReadAll(model.ScriptPath.Text), old);
        model.AutoCrop.Checked = false;
    }
    {
        // Needs Linux: offset 0 of that file stands for memory address 0, which is normally not
        // mapped, so the read fails although the open succeeds.
        SCOPED_TRACE("source script that cannot be read");
        // Exists as a regular file, yet reading it from the start fails.
        model.Sources.Lines = TextList{"/proc/self/mem"};
        model.AddToSourceScript.Checked = true;
        EXPECT_THROW(SaveAVS(model, desktop), FileError);
        EXPECT_EQ(ReadAll(model.ScriptPath.Text), old);
    }
    // Checked once for the blocks together, since AddToAudio was on throughout: one stray entry
    // from any of them would show here.
    EXPECT_EQ(model.AudioFiles.Lines.Lines(), Lines{"earlier.avs"});
}

}  // namespace
}  // namespace morvek
