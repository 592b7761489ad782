#include "script/source_measure.h"

#include "base/file_start.h"
#include "base/path.h"
#include "script/avi_probe.h"
#include "script/mpeg_index.h"
#include "script/mpeg_probe.h"

namespace morvek {

namespace {

// Loader scripts are a few lines; a larger script is none.
constexpr size_t kScriptLimit = 64u << 10;

std::optional<FrameSize> MeasureLoaderScript(const std::string& path) {
    const auto script = ReadFileStart(path, kScriptLimit);
    if (!script) {
        return std::nullopt;
    }
    const auto projectPath = LoaderScriptProject(*script);
    if (!projectPath) {
        return std::nullopt;
    }
    // The script names the project "<base>.D2V"; the indexer may have written the extension in
    // another case.
    const auto written = WrittenProject(ChangeFileExt(*projectPath, ""));
    if (!written) {
        return std::nullopt;
    }
    const auto project = ReadFileStart(*written, kScriptLimit);
    if (!project) {
        return std::nullopt;
    }
    const auto video = ProjectFirstFile(*project, *written);
    if (!video) {
        return std::nullopt;
    }
    return ProbeMpegFrameSize(*video);
}

}  // namespace

std::optional<SourceFrames> MeasureSource(const std::string& path) {
    if (const auto avi = ProbeAviFrameSize(path)) {
        return SourceFrames{avi->Size, avi->Video && IsUncompressedRgb(*avi->Video)};
    }
    // The loader script turns the decoded MPEG video, which is YUV, into YUY2.
    if (const auto mpeg = MeasureLoaderScript(path)) {
        return SourceFrames{*mpeg, false};
    }
    return std::nullopt;
}

}  // namespace morvek
