#include "script/mpeg_probe.h"

#include "base/file_start.h"
#include "base/text.h"
#include "base/text_list.h"

namespace morvek {

namespace {

constexpr std::string_view kSequenceHeader("\0\0\1\xB3", 4);
// A stream starts with its sequence header; a recording that starts within a group of pictures
// reaches the next one within a second or so, a few megabytes even for a multiplex.
constexpr size_t kSearchLimit = 4u << 20;
constexpr std::string_view kProjectMagic = "DGIndexProjectFile";
// The file list stands at the top of a project; the index that follows can be large.
constexpr size_t kProjectHeadLimit = 64u << 10;

}  // namespace

std::optional<FrameSize> ParseMpegFrameSize(std::string_view bytes) {
    for (size_t at = bytes.find(kSequenceHeader); at != std::string_view::npos;
         at = bytes.find(kSequenceHeader, at + 1)) {
        // 12 bits of width, 12 of height, aspect and frame rate codes, 18 bits of bit rate, then
        // a marker bit that is always set.
        if (bytes.size() - at < 11) {
            break;
        }
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[at + 4 + i]); };
        const int32_t width = byte(0) << 4 | byte(1) >> 4;
        const int32_t height = (byte(1) & 0x0F) << 8 | byte(2);
        const bool marker = (byte(6) & 0x20) != 0;
        // The start code may turn up inside other data; a real header has a size and its marker.
        if (width > 0 && height > 0 && marker) {
            return FrameSize{width, height};
        }
    }
    return std::nullopt;
}

std::optional<FrameSize> ProbeMpegFrameSize(const std::string& path) {
    const auto bytes = ReadFileStart(path, kSearchLimit);
    if (!bytes) {
        return std::nullopt;
    }
    return ParseMpegFrameSize(*bytes);
}

std::optional<std::string> ProjectFirstFile(std::string_view project,
                                            const std::string& projectPath, PathStyle style) {
    // The format line, the number of files, then one line per file.
    const std::vector<std::string> lines = SplitLines(project.substr(0, kProjectHeadLimit));
    if (lines.size() < 3 || !lines[0].starts_with(kProjectMagic) || StrToIntDef(lines[1], 0) < 1 ||
        lines[2].empty()) {
        return std::nullopt;
    }
    const std::string& file = lines[2];
    if (IsAbsolutePath(file, style)) {
        return file;
    }
    return ExtractFilePath(projectPath, style) + file;
}

}  // namespace morvek
