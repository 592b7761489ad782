// Measuring a source as a whole, from files in a scratch folder: the source itself (s.avs), the
// indexer's project (p.D2V) and an MPEG stream (v.mpg). Input (libFuzzer's FuzzedDataProvider):
// a mode byte, the project text, the source bytes, the stream bytes. Mode bit 0 replaces the
// source with the loader script written for p.D2V.
// The measure agrees with a second reading of the same bytes in memory: the AVI header when the
// source is an AVI file, else the first file of the project that a loader script opens, probed
// as MPEG (YUV), else nothing. Only a loader script of another project, or a project listing
// another file, is left unchecked: what the fuzzer names there is not the fuzzer's to read.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_desktop.h"
#include "script/avi_probe.h"
#include "script/mpeg_index.h"
#include "script/mpeg_probe.h"
#include "script/source_measure.h"

namespace {

using morvek::SourceFrames;
using morvek::fuzz::Fail;

std::string Show(const std::optional<SourceFrames>& frames) {
    if (!frames) {
        return "none";
    }
    return std::to_string(frames->Size.Width) + "x" + std::to_string(frames->Size.Height) +
           (frames->Rgb ? " RGB" : " YUV");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string scratch = morvek::fuzz::ScratchFolder();
    const std::string sourcePath = scratch + "s.avs";
    const std::string projectPath = scratch + "p.D2V";
    const std::string videoPath = scratch + "v.mpg";

    FuzzedDataProvider input(data, size);
    const uint8_t mode = input.ConsumeIntegral<uint8_t>();
    const std::string project = input.ConsumeRandomLengthString();
    std::string source = input.ConsumeRandomLengthString();
    const std::string video = input.ConsumeRemainingBytesAsString();
    if (mode & 1) {
        source = morvek::LoaderScript(scratch, scratch + "p", "Not_Found");
    }
    morvek::fuzz::PutFile(sourcePath, source);
    morvek::fuzz::PutFile(projectPath, project);
    morvek::fuzz::PutFile(videoPath, video);

    std::optional<SourceFrames> expected;
    if (const auto avi = morvek::ParseAviFrameSize(source)) {
        expected = SourceFrames{avi->Size, avi->Video && morvek::IsUncompressedRgb(*avi->Video)};
    } else if (const auto opened = morvek::LoaderScriptProject(source)) {
        if (*opened != projectPath) {
            return 0;
        }
        if (const auto first = morvek::ProjectFirstFile(project, projectPath)) {
            if (*first != videoPath) {
                return 0;
            }
            if (const auto mpeg = morvek::ParseMpegFrameSize(video)) {
                expected = SourceFrames{*mpeg, false};
            }
        }
    }
    const auto measured = morvek::MeasureSource(sourcePath);
    if (measured != expected) {
        Fail("the measure agrees with the bytes read in memory",
             Show(measured) + " measured, " + Show(expected) + " read");
    }
    return 0;
}
