#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/path.h"
#include "script/frame_size.h"

namespace morvek {

// The frame size of the first video sequence header (00 00 01 B3) in `bytes`, the start of an
// MPEG-1 or MPEG-2 stream of any kind (elementary, program, transport).
std::optional<FrameSize> ParseMpegFrameSize(std::string_view bytes);
// The same, searching the first few megabytes of a file.
std::optional<FrameSize> ProbeMpegFrameSize(const std::string& path);

// The first video file that the indexer's project file lists, from the project's text; a
// relative name counts from the project's folder. Nothing when the text is no project.
std::optional<std::string> ProjectFirstFile(std::string_view project,
                                            const std::string& projectPath,
                                            PathStyle style = kNativePathStyle);

}  // namespace morvek
