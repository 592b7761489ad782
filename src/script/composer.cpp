#include "script/composer.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/errors.h"
#include "base/files.h"
#include "base/path.h"
#include "base/text.h"
#include "model/tool_names.h"
#include "script/crop_fit.h"
#include "script/frame_size.h"
#include "script/script_check.h"
#include "script/script_end.h"
#include "script/script_string.h"
#include "script/source_measure.h"

namespace morvek {

namespace {

constexpr std::string_view kLoadPlugin = "LoadPlugin(";

// Files are named in a script as the user's AviSynth reads them (model/tool_names.h).
std::string LoadPluginLine(Desktop& desktop, std::string_view plugin) {
    return std::string(kLoadPlugin) +
           ScriptString(
               NameForAvisynth(desktop.ProgramFolder() + NativeRelative(plugin), desktop)) +
           ")";
}

// Every non-empty source opened and joined; nothing unless the first one looks like an AVI or AVS.
std::string SourceLine(const TextList& sources, Desktop& desktop) {
    const std::string upper = AnsiUpperCase(sources[0]);
    if (upper.find("AVI") == std::string::npos && upper.find("AVS") == std::string::npos) {
        return {};
    }
    std::string line;
    for (size_t i = 0; i < sources.Count(); ++i) {
        if (sources[i].empty()) {
            continue;
        }
        if (i > 0) {
            line += "+";
        }
        line += "AVISource(" + ScriptString(NameForAvisynth(sources[i], desktop)) + ")";
    }
    return line;
}

// The first and last frame of one start:length entry; nothing for a range of no frames, as no
// Trim call keeps none.
std::optional<std::pair<int64_t, int64_t>> KeptFrames(std::string_view entry) {
    const size_t colon = entry.rfind(':');
    const std::string lengthText(colon == std::string_view::npos ? entry : entry.substr(colon + 1));
    const int64_t length = StrToInt(lengthText);
    const int64_t first = StrToInt(ReplaceAll(entry, ":" + lengthText, ""));
    if (length <= 0) {
        return std::nullopt;
    }
    return std::pair{first, first + length - 1};
}

// Appends the Trim call of the frames first to last; straight into the line, as a line can hold
// a million of them.
void AppendTrimCall(std::string& line, int64_t first, int64_t last) {
    // Trim(0,0) would keep the whole clip; a negative end counts frames, so -1 keeps frame 0 alone.
    if (first == 0 && last == 0) {
        line += "Trim(0,-1)";
        return;
    }
    line += "Trim(";
    line += IntToStr(first);
    line += ',';
    line += IntToStr(last);
    line += ')';
}

std::string RangeLine(const TextList& ranges, bool crossFade, const std::string& crossFadeLength) {
    // The cross-fade length goes straight into each piece rather than through a placeholder
    // replaced afterwards: the line can be many megabytes, and every copy of it costs.
    const std::string fadeIn = ".FadeOut2(" + crossFadeLength + ")";
    const std::string fadeBoth = ".Reverse.FadeOut(" + crossFadeLength + ").Reverse" + fadeIn;
    size_t estimate = 0;
    for (const auto& entry : ranges.Lines()) {
        estimate += entry.size() + 16;
    }
    std::string line;
    line.reserve(estimate + (crossFade ? ranges.Count() * fadeBoth.size() : 0));
    for (const auto& entry : ranges.Lines()) {
        const auto frames = KeptFrames(entry);
        if (!frames) {
            continue;
        }
        const bool first = line.empty();
        if (!first) {
            line += '+';
        }
        AppendTrimCall(line, frames->first, frames->second);
        if (crossFade) {
            line += first ? fadeIn : fadeBoth;
        }
    }
    return line;
}

// A size the job reader could not know is cut from the far side instead: AviSynth reads a size
// of 0 or below as what to leave off the right or the bottom.
std::string CropSize(const std::string& size, const std::string& farInset) {
    if (size != kSizeUnknown) {
        return size;
    }
    return IntToStr(-static_cast<int64_t>(StrToInt(farInset)));
}

bool IsDecimal(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ConvertToYV12 takes only an even width and height; a kept size of the crop is brought down to
// even for it (one pixel more off the right or the bottom). The crop of an RGB source keeps any
// height. Texts that are no size are written as they stand.
std::string EvenSize(const std::string& size) {
    const int32_t value = IsDecimal(size) ? StrToIntDef(size, 0) : 0;
    if (value < 2 || value % 2 == 0) {
        return size;
    }
    return IntToStr(value - 1);
}

std::string CropLine(const WindowModel& model, bool forYv12) {
    std::string width = CropSize(model.KeptWidth.Text, model.CropRight.Text);
    std::string height = CropSize(model.KeptHeight.Text, model.CropBottom.Text);
    if (forYv12) {
        width = EvenSize(width);
        height = EvenSize(height);
    }
    return "Crop(" + model.CropLeft.Text + "," + model.CropTop.Text + "," + width + "," + height +
           ")";
}

// The size that reaches a filter taking YV12 only, where it is known: what the crop keeps, or
// the first source's own size when nothing is cropped.
std::optional<FrameSize> SizeBeforeYv12(const WindowModel& model) {
    if (model.UseCropping.Checked) {
        // A kept size of 0 or below, or one given another way, is what the crop leaves of a size
        // not known here.
        const int32_t width =
            IsDecimal(model.KeptWidth.Text) ? StrToIntDef(EvenSize(model.KeptWidth.Text), 0) : 0;
        const int32_t height =
            IsDecimal(model.KeptHeight.Text) ? StrToIntDef(EvenSize(model.KeptHeight.Text), 0) : 0;
        if (width <= 0 || height <= 0) {
            return std::nullopt;
        }
        return FrameSize{width, height};
    }
    if (const auto source = MeasureSource(model.Sources.Lines[0])) {
        return source->Size;
    }
    return std::nullopt;
}

// ConvertToYV12 refuses an odd width or height. The least that makes it take the frames is the
// last column or row, cut off the right or the bottom; where the size is not known here, the
// script cuts by the size it finds, which changes nothing on an even one.
void AddEvenCut(TextList& script, const std::optional<FrameSize>& size) {
    constexpr std::string_view kWhy = "# ConvertToYV12 needs an even width and height: ";
    if (!size) {
        script.Add(std::string(kWhy) + "an odd last column or row is cut off");
        script.Add("Crop(0,0,-(Width%2),-(Height%2))");
        return;
    }
    // A single column or row has nothing to spare: AviSynth says why it refuses it.
    const bool oddWidth = size->Width % 2 != 0 && size->Width > 1;
    const bool oddHeight = size->Height % 2 != 0 && size->Height > 1;
    if (!oddWidth && !oddHeight) {
        return;
    }
    const std::string cut = oddWidth && oddHeight ? "the last column and row are"
                            : oddWidth            ? "the last column is"
                                                  : "the last row is";
    script.Add(std::string(kWhy) + cut + " cut off");
    script.Add(std::string("Crop(0,0,") + (oddWidth ? "-1" : "0") + "," + (oddHeight ? "-1" : "0") +
               ")");
}

void AddJobLines(WindowModel& model, Desktop& desktop) {
    TextList& script = model.ScriptBuffer.Lines;
    script.Append(
        RangeLine(model.Ranges.Lines, model.CrossFade.Checked, model.CrossFadeLength.Text));

    if (model.Deinterlace.Text == "FieldDeinterlace") {
        script.Add(LoadPluginLine(desktop, "Plugins\\Decomb.dll"));
        script.Add("FieldDeinterlace(blend=false)");
    }
    if (model.Deinterlace.Text == "SmoothDeinterlace") {
        script.Add(LoadPluginLine(desktop, "Plugins\\SmoothDeinterlacer.dll"));
        script.Add("SmoothDeinterlace(lacethresh=15, edgethresh=15)");
    }

    if (model.Denoise.Text != "No denoise") {
        script.Add(LoadPluginLine(desktop, "Plugins\\FluxSmooth.dll"));
        switch (model.Denoise.ItemIndex) {
            case 1:
                script.Add("FluxSmooth(5,7)");
                break;
            case 2:
                script.Add("FluxSmooth(7,7)");
                break;
            case 3:
                script.Add("FluxSmooth(10,15)");
                break;
            default:
                break;
        }
    }
    // fft3dgpu takes YV12 only. The crop fields were fitted to the source's own format (an RGB
    // crop starts on any pixel, which YV12 refuses), so the crop comes before the conversion;
    // it also gives the conversion an even size where the source's is odd.
    const bool toYv12 = model.Denoise.Text == "FFT3D";
    if (toYv12) {
        if (model.UseCropping.Checked) {
            script.Add(CropLine(model, true));
        }
        AddEvenCut(script, SizeBeforeYv12(model));
        script.Add("ConvertToYV12()");
        script.Add("fft3dgpu(OH=16,OW=16,BH=48,BW=48,BT=4,plane=4,Sigma=2,Sharpen=1)");
    } else if (model.UseCropping.Checked) {
        script.Add(CropLine(model, false));
    }
}

}  // namespace

void SaveAVS(WindowModel& model, Desktop& desktop) {
    const std::string firstSource = model.Sources.Lines[0];
    if (!FileExists(firstSource)) {
        return;
    }
    const bool addToSource = model.AddToSourceScript.Checked;

    // Every line is composed before anything is written, so a bad range or an unsafe name leaves
    // the target and the audio list as they were.
    TextList& script = model.ScriptBuffer.Lines;
    script.Clear();
    if (addToSource) {
        script.LoadFromFile(firstSource);
        if (const auto end = ScriptEndStatement(script.Text())) {
            throw Error("An " + firstSource +
                        " kann nichts angefügt werden: das Skript endet mit " + *end +
                        ", angefügte Zeilen würden nie ausgeführt");
        }
    } else {
        script.Add(SourceLine(model.Sources.Lines, desktop));
    }

    const size_t composedFrom = script.Count();
    if (FileExists(model.JobFile.Text)) {
        AddJobLines(model, desktop);
    }

    if (model.FadeInOut.Checked) {
        script.Add(ReplaceAll("Reverse.FadeOut(%Fade).Reverse.FadeOut2(%Fade)", "%Fade",
                              model.FadeLength.Text));
    }
    if (model.AutoCrop.Checked) {
        script.Add(LoadPluginLine(desktop, "Plugins\\AutoCrop.dll"));
        script.Add("AutoCrop(0, 4, 2, 2, 2, 2, 2, 40, 10)");
    }

    // A script's value is that of its last statement, and LoadPlugin gives no clip: ending with
    // one (a denoiser typed by hand, with nothing after it), the script would give AviSynth
    // nothing to show. Its clip is the one made before.
    if (script.Count() > composedFrom && script.Lines().back().starts_with(kLoadPlugin)) {
        script.Add("last");
    }

    const std::string target = addToSource ? firstSource : model.ScriptPath.Text;
    script.SaveToFile(target);

    if (model.AddToAudio.Checked) {
        model.AudioFiles.Lines.Add(target);
    }
    OpenWrittenScript(target, desktop);
}

}  // namespace morvek
