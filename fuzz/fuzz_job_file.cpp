// The job file reader over a file written from the input, followed by the composer that turns
// the ranges and crop fields it filled into a script. The first source is a 720x576 AVI, so that
// clipping lines reach the frame-size arithmetic.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "fuzz_desktop.h"
#include "model/window_model.h"
#include "script/composer.h"
#include "script/job_file.h"

namespace {

using morvek::fuzz::Fail;

void PutLe32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

std::string SmallAvi(uint32_t width, uint32_t height) {
    std::string avih(56, '\0');
    for (int i = 0; i < 4; ++i) {
        avih[32 + i] = static_cast<char>((width >> (8 * i)) & 0xFF);
        avih[36 + i] = static_cast<char>((height >> (8 * i)) & 0xFF);
    }
    std::string list = "hdrlavih";
    PutLe32(list, 56);
    list += avih;
    std::string riff = "AVI LIST";
    PutLe32(riff, static_cast<uint32_t>(list.size()));
    riff += list;
    std::string file = "RIFF";
    PutLe32(file, static_cast<uint32_t>(riff.size()));
    return file + riff;
}

// How many range lines the reader should find: lines end at LF (a CR before it is dropped), a
// last line without LF counts when it is not empty, and a Ctrl+Z byte ends the text.
size_t RangeLines(std::string_view text) {
    text = text.substr(0, text.find('\x1A'));
    size_t count = 0;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (line.starts_with("VirtualDub.subset.AddRange")) {
            ++count;
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return count;
}

struct Scratch {
    std::string folder = morvek::fuzz::ScratchFolder();
    std::string job = folder + "job.vcf";
    std::string source = folder + "source.avi";
    std::string script = folder + "out.avs";
    Scratch() { morvek::fuzz::PutFile(source, SmallAvi(720, 576)); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Scratch scratch;
    // The first byte picks the composer's options; the rest is the job file.
    const uint8_t options = size > 0 ? data[0] : 0;
    const std::string text(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0),
                           size > 0 ? size - 1 : 0);
    morvek::fuzz::PutFile(scratch.job, text);

    morvek::fuzz::FuzzDesktop desktop(scratch.folder);
    desktop.Answer = scratch.job;
    morvek::WindowModel model;
    model.Sources.Lines.Add(scratch.source);
    bool complete = true;
    try {
        morvek::VCFBrowse(model, desktop);
    } catch (const morvek::ConversionError&) {
        complete = false;  // a clipping value that is no integer ends the reading
    }
    if (complete && model.Ranges.Lines.Count() != RangeLines(text)) {
        Fail("every range line gives one range entry", text);
    }

    model.ScriptPath.Text = scratch.script;
    model.CrossFade.Checked = (options & 1) != 0;
    model.UseCropping.Checked = (options & 2) != 0;
    model.FadeInOut.Checked = (options & 4) != 0;
    model.Deinterlace.Text = (options & 8) != 0 ? "FieldDeinterlace" : "Interlaced";
    try {
        morvek::SaveAVS(model, desktop);
    } catch (const morvek::ConversionError&) {
        // a range that is no integer ends the composing
    }
    return 0;
}
