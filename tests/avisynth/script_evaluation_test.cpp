// The scripts the composer and the loader write, evaluated by a real AviSynth+ core with script
// functions standing in for the Windows source filters and the plugins.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "avisynth_core.h"
#include "base/text.h"
#include "fake_desktop.h"
#include "model/window_model.h"
#include "script/composer.h"
#include "script/job_file.h"
#include "script/mpeg_index.h"
#include "script/script_string.h"
#include "stand_ins.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "tool_calls.h"

namespace morvek {
namespace {

using test::AvisynthCore;
using test::Evaluation;
using test::SourceClip;

const std::string kDataDir = MORVEK_TEST_DATA_DIR "avi/";

std::string BlankClip(int width, int height, const std::string& pixelType) {
    return "BlankClip(length=3000, fps=25, audio_rate=0, width=" + IntToStr(width) +
           ", height=" + IntToStr(height) + ", pixel_type=\"" + pixelType + "\")";
}

void PutLittleEndian32(std::string& bytes, size_t at, int value) {
    for (int i = 0; i < 4; ++i) {
        bytes.at(at + i) = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    }
}

// An AVI fixture whose headers give another frame size: the main header's and that of the first
// video stream's format, whatever the fixture held.
std::string Resized(std::string avi, int width, int height) {
    const size_t main = avi.find("avih");
    const size_t format = avi.find("strf", avi.find("vids"));
    if (main == std::string::npos || format == std::string::npos) {
        ADD_FAILURE() << "not an AVI fixture with a video stream";
        return avi;
    }
    PutLittleEndian32(avi, main + 8 + 32, width);
    PutLittleEndian32(avi, main + 8 + 36, height);
    PutLittleEndian32(avi, format + 8 + 4, width);
    PutLittleEndian32(avi, format + 8 + 8, height);
    return avi;
}

// Evaluates `script` after the stand-ins, in a fresh environment.
Evaluation Evaluate(const test::TempDir& dir, const std::string& script,
                    const std::vector<SourceClip>& sources) {
    const std::string driver = dir.Write(
        "driver.avs", test::StandIns(sources) + "\nImport(" + ScriptString(script) + ")\n");
    return AvisynthCore().Import(driver);
}

TEST(StandIns, RefuseWhatAviSynthAndThePluginsRefuse) {
    test::TempDir dir;
    struct Case {
        const char* script;
        const char* error;  // part of AviSynth's message; empty when it evaluates
        int frames;
    };
    const Case cases[] = {
        {"BlankClip(length=3000, pixel_type=\"YV12\").Crop(13,8,600,400)", "Mod 2", 0},
        {"BlankClip(length=3000, pixel_type=\"YUY2\").Crop(10,7,600,400)", "", 3000},
        {"BlankClip(length=3000, pixel_type=\"YV12\").Crop(10,7,600,400)", "Mod 2", 0},
        {"BlankClip(length=3000, pixel_type=\"RGB32\").Crop(13,7,601,401)", "", 3000},
        {"BlankClip(length=3000, pixel_type=\"YUY2\").FluxSmooth(5,7)", "before it is loaded", 0},
        {"LoadPlugin(\"/p/Plugins/FluxSmooth.dll\")\nBlankClip(length=3000, "
         "pixel_type=\"YUY2\").FluxSmooth(temporal=5)",
         "temporal", 0},
        {"BlankClip(length=3000, pixel_type=\"YUY2\").fft3dgpu(sigma=2)", "YV12 only", 0},
        {"AVISource(\"/nowhere.avi\")", "no source file", 0},
        // Why a range of no frames has no Trim call: each of these keeps frames.
        {"BlankClip(length=3000).Trim(500,499)", "", 1},
        {"BlankClip(length=3000).Trim(0,-1)", "", 1},
        {"BlankClip(length=3000).Trim(0,0)", "", 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const Evaluation result = Evaluate(dir, dir.Write("case.avs", c.script), {});
        if (*c.error == '\0') {
            EXPECT_EQ(result.Error, "");
            EXPECT_EQ(result.Frames, c.frames);
        } else {
            EXPECT_NE(result.Error.find(c.error), std::string::npos) << result.Error;
        }
    }
}

struct Row {
    const char* name;
    // An AVI fixture opened by AVISource, an MPEG fixture indexed into a loader script, or
    // "own.avs", a script of the user's that gives a YV12 clip of an unknown size.
    const char* source;
    const char* pixelType;  // of the clip AVISource or mpeg2source gives
    int width;
    int height;
    const char* clipping;  // SetClipping values; none when empty
    const char* ranges;    // AddRange values, separated by blanks
    void (*choose)(WindowModel&);
    // What AviSynth makes of the script.
    int frames;
    int keptWidth;
    int keptHeight;
    const char* keptPixelType;
};

void NoFilters(WindowModel&) {}

void AddToSourceScript(WindowModel& model) {
    model.AddToSourceScript.Checked = true;
}

void CrossFade(WindowModel& model) {
    model.CrossFade.Checked = true;
    model.CrossFadeLength.Text = "10";
}

void DeinterlaceDenoiseFadesAutoCrop(WindowModel& model) {
    model.Deinterlace.Text = "FieldDeinterlace";
    model.Denoise.Text = "Light";
    model.Denoise.ItemIndex = 1;
    model.FadeInOut.Checked = true;
    model.AutoCrop.Checked = true;
}

void SmoothDeinterlaceFft3d(WindowModel& model) {
    model.Deinterlace.Text = "SmoothDeinterlace";
    model.Denoise.Text = "FFT3D";
    model.Denoise.ItemIndex = 4;
}

class ScriptEvaluation : public testing::Test {
  protected:
    // Puts the source on the source list as source selection would; gives what the source
    // filters open.
    std::vector<SourceClip> UseSource(const Row& row) {
        const std::string source = row.source;
        const std::string clip = BlankClip(row.width, row.height, row.pixelType);
        if (source == "own.avs") {
            model.Sources.Lines.Add(dir.Write("own.avs", clip + "\r\n"));
            return {};
        }
        if (source.ends_with(".avi")) {
            const std::string path = dir.Write(
                "capture 1.avi", Resized(test::ReadAll(kDataDir + source), row.width, row.height));
            model.Sources.Lines.Add(path);
            return {{path, clip}};
        }
        // MPEG video, in a folder whose name only a triple-quoted string can hold.
        if (!test::Exists(program + "DGIndex/DGIndex.exe")) {
            test::InstallTool("fake_dgindex", program + "DGIndex/DGIndex.exe");
        }
        const std::string folder = dir.MakeDir("Disc \"1\" ü") + "/";
        const std::string video = folder + "VTS_01_1" + source.substr(source.rfind('.'));
        test::WriteAll(video, test::ReadAll(kDataDir + source));
        GenerateAVS(video, folder + "film.AVS", desktop);
        model.Sources.Lines.Add(folder + "film.AVS");
        model.AddToSourceScript.Enabled = true;
        return {{folder + "film.D2V", clip}};
    }

    void ReadJob(const Row& row) {
        std::string job = "VirtualDub.video.filters.Clear();\r\n";
        if (*row.clipping != '\0') {
            job += "VirtualDub.video.filters.Add(\"null transform\");\r\n";
            job += "VirtualDub.video.filters.instance[0].SetClipping(" + std::string(row.clipping) +
                   ");\r\n";
        }
        std::istringstream ranges(row.ranges);
        for (std::string range; ranges >> range;) {
            job += "VirtualDub.subset.AddRange(" + range + ");\r\n";
        }
        desktop.ChooseFiles({dir.Write("job.vcf", job)});
        VCFBrowse(model, desktop);
        model.UseCropping.Checked = *row.clipping != '\0';
    }

    // Reads the row's job, composes the script with the row's choices and checks what AviSynth
    // makes of it.
    void Check(const Row& row) {
        model = WindowModel();
        const std::vector<SourceClip> sources = UseSource(row);
        ReadJob(row);
        row.choose(model);
        model.ScriptPath.Text = dir / "out.avs";

        SaveAVS(model, desktop);

        const std::string script =
            model.AddToSourceScript.Checked ? model.Sources.Lines[0] : model.ScriptPath.Text;
        const Evaluation result = Evaluate(dir, script, sources);
        EXPECT_EQ(result.Error, "") << test::ReadAll(script);
        EXPECT_EQ(result.Frames, row.frames);
        EXPECT_EQ(result.Width, row.keptWidth);
        EXPECT_EQ(result.Height, row.keptHeight);
        EXPECT_EQ(result.PixelType, row.keptPixelType);
        // The loader script dubs the demuxed audio.
        const std::string source = row.source;
        EXPECT_EQ(result.HasAudio, source.ends_with(".vob") || source.ends_with(".mpg"));
    }

    test::TempDir dir;
    std::string program = dir.MakeDir("prog") + "/";
    test::FakeDesktop desktop{program};
    WindowModel model;
};

TEST_F(ScriptEvaluation, WrittenScriptsGiveTheKeptFramesCroppedForTheSourcesFormat) {
    const Row rows[] = {
        {"YUY2 AVI", "pal_720x576.avi", "YUY2", 720, 576, "10,8,7,8", "0,1000 2000,500", NoFilters,
         1500, 700, 560, "YUY2"},
        {"YV12 AVI", "pal_720x576.avi", "YV12", 720, 576, "10,8,7,8", "0,1000 2000,500", NoFilters,
         1500, 700, 560, "YV12"},
        {"RGB32 AVI", "rgb32_720x576.avi", "RGB32", 720, 576, "10,8,7,8", "0,1000 2000,500",
         NoFilters, 1500, 700, 560, "RGB32"},
        {"RGB32 AVI, odd height", "rgb32_720x576.avi", "RGB32", 720, 576, "1,2,2,3", "0,10",
         NoFilters, 10, 716, 571, "RGB32"},
        {"uncompressed YUY2 AVI, odd clipping", "yuy2_720x576.avi", "YUY2", 720, 576, "9,7,7,3",
         "0,10", NoFilters, 10, 700, 564, "YUY2"},
        {"YV12 AVI, odd clipping", "cif_352x288_audio.avi", "YV12", 352, 288, "5,7,3,9", "100,100",
         NoFilters, 100, 340, 270, "YV12"},
        {"codec giving RGB32, odd size", "odd_719x575_audio.avi", "RGB32", 719, 575, "0,0,0,0",
         "0,10", NoFilters, 10, 716, 574, "RGB32"},
        {"unknown size, YV12", "own.avs", "YV12", 720, 576, "9,7,7,3", "0,10", NoFilters, 10, 702,
         564, "YV12"},
        {"loader script added to", "pal_720x576.vob", "YV12", 720, 576, "10,8,7,8", "0,1000",
         AddToSourceScript, 1000, 700, 560, "YUY2"},
        {"loader script opened as a source", "program.mpg", "YV12", 352, 288, "10,8,7,8", "0,1000",
         NoFilters, 1000, 332, 272, "YUY2"},
        // 20 + 2 frames of the first piece and its fade, 50 + 1 + 2 of the second.
        {"ranges of no frames, cross fade", "pal_720x576.avi", "YUY2", 720, 576, "",
         "0,0 0,20 100,0 200,50 300,-2", CrossFade, 75, 720, 576, "YUY2"},
        // The fade in and out adds 1 + 2 frames.
        {"FieldDeinterlace, FluxSmooth, fades, AutoCrop", "pal_720x576.avi", "YUY2", 720, 576,
         "10,8,7,8", "0,1000", DeinterlaceDenoiseFadesAutoCrop, 1003, 700, 560, "YUY2"},
        {"SmoothDeinterlace, FFT3D", "pal_720x576.avi", "YUY2", 720, 576, "10,8,7,8", "0,1000",
         SmoothDeinterlaceFft3d, 1000, 700, 560, "YV12"},
        // The crop gives the conversion to YV12 an even size.
        {"odd size, FFT3D", "odd_719x575_audio.avi", "RGB32", 719, 575, "0,0,0,0", "0,10",
         SmoothDeinterlaceFft3d, 10, 716, 574, "YV12"},
    };
    test::ScopedEnv audio("MORVEK_DGINDEX_AUDIO", " T01 DELAY -66ms.mpa");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Check(row);
    }
}

void ChooseDenoise(WindowModel& model, const char* text, int index) {
    model.Denoise.Text = text;
    model.Denoise.ItemIndex = index;
}
void NoDenoise(WindowModel& model) {
    ChooseDenoise(model, "No denoise", 0);
}
void LowDenoise(WindowModel& model) {
    ChooseDenoise(model, "Low denoise", 1);
}
void MediumDenoise(WindowModel& model) {
    ChooseDenoise(model, "Medium denoise", 2);
}
void StrongDenoise(WindowModel& model) {
    ChooseDenoise(model, "Strong denoise", 3);
}
void Fft3d(WindowModel& model) {
    ChooseDenoise(model, "FFT3D", 4);
}
void DenoiseTypedByHand(WindowModel& model) {
    ChooseDenoise(model, "my denoise", -1);
}

struct Denoiser {
    const char* name;
    void (*choose)(WindowModel&);
    bool toYv12;
};

// Every source format with every denoiser, the crop fitted to the source as the job reader fits
// it: fft3dgpu takes YV12 only, so the script converts, and must still crop what the source
// accepts and convert what the conversion accepts.
TEST_F(ScriptEvaluation, EveryDenoiserGivesAClipOnEverySourceFormat) {
    struct Source {
        const char* file;
        const char* pixelType;
        bool rgb;
    };
    const Source sources[] = {
        {"rgb24_720x576.avi", "RGB24", true},
        {"rgb32_720x576.avi", "RGB32", true},
        {"yuy2_720x576.avi", "YUY2", false},
        {"pal_720x576.avi", "YV12", false},
    };
    const Denoiser denoisers[] = {
        {"No denoise", NoDenoise, false},
        {"Low denoise", LowDenoise, false},
        {"Medium denoise", MediumDenoise, false},
        {"Strong denoise", StrongDenoise, false},
        {"FFT3D", Fft3d, true},
        {"typed by hand", DenoiseTypedByHand, false},
    };
    struct Clipping {
        const char* values;
        // What is kept of 720x576: an RGB crop keeps any height, YUV ones and YV12 even ones.
        int rgbWidth, rgbHeight, yuvWidth, yuvHeight;
    };
    const Clipping clippings[] = {
        // The worked example: Crop(13,8,700,560) on RGB.
        {"10,8,7,8", 700, 560, 700, 560},
        {"1,2,2,3", 716, 571, 716, 570},
    };
    for (const auto& source : sources) {
        for (const auto& denoiser : denoisers) {
            for (const auto& clipping : clippings) {
                const std::string name = std::string(source.pixelType) + ", " + denoiser.name +
                                         ", clipping " + clipping.values;
                SCOPED_TRACE(name);
                const bool even = !source.rgb || denoiser.toYv12;
                Check({name.c_str(), source.file, source.pixelType, 720, 576, clipping.values,
                       "0,1000", denoiser.choose, 1000,
                       source.rgb ? clipping.rgbWidth : clipping.yuvWidth,
                       even ? clipping.yuvHeight : clipping.rgbHeight,
                       denoiser.toYv12 ? "YV12" : source.pixelType});
            }
        }
    }
}

// The same on sources of an odd width or height, with and without cropping: whatever reaches
// ConvertToYV12 has an even size, and nothing else loses a pixel.
TEST_F(ScriptEvaluation, OddSourcesGiveAClipWithEveryDenoiserCroppedOrNot) {
    struct Source {
        const char* file;
        const char* pixelType;
        int width, height;
        bool rgb;
    };
    const Source sources[] = {
        {"rgb24_720x576.avi", "RGB24", 719, 575, true},
        {"rgb32_720x576.avi", "RGB32", 719, 575, true},
        {"yuy2_720x576.avi", "YUY2", 720, 575, false},
        {"rgb32_720x576.avi", "RGB32", 720, 576, true},
        {"pal_720x576.avi", "YV12", 720, 576, false},
        // A script of the user's, whose size is found only when AviSynth opens it.
        {"own.avs", "RGB32", 719, 575, true},
    };
    // A denoiser typed by hand writes no call after its LoadPlugin line: uncropped, that line
    // would end the script.
    const Denoiser denoisers[] = {
        {"No denoise", NoDenoise, false},
        {"Strong denoise", StrongDenoise, false},
        {"FFT3D", Fft3d, true},
        {"typed by hand", DenoiseTypedByHand, false},
    };
    for (const auto& source : sources) {
        for (const auto& denoiser : denoisers) {
            for (const bool cropping : {false, true}) {
                const std::string name = std::string(source.pixelType) + " " + source.file + " " +
                                         IntToStr(source.width) + "x" + IntToStr(source.height) +
                                         ", " + denoiser.name + (cropping ? ", cropped" : "");
                SCOPED_TRACE(name);
                const bool own = std::string(source.file) == "own.avs";
                // "1,2,2,3" keeps a width of 716 of 719 and 720 alike, and any height of RGB but
                // an even one of YUV; of an unknown size the job reader rounds the insets up to
                // even.
                int width = source.width;
                int height = source.height;
                if (cropping && own) {
                    width -= 4;
                    height -= 6;
                } else if (cropping) {
                    width = 716;
                    height -= 5;
                    height -= source.rgb ? 0 : height % 2;
                }
                if (denoiser.toYv12) {
                    width -= width % 2;
                    height -= height % 2;
                }
                Check({name.c_str(), source.file, source.pixelType, source.width, source.height,
                       cropping ? "1,2,2,3" : "", "0,1000", denoiser.choose, 1000, width, height,
                       denoiser.toYv12 ? "YV12" : source.pixelType});
            }
        }
    }
}

}  // namespace
}  // namespace morvek
