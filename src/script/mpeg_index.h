#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/path.h"
#include "model/desktop.h"
#include "model/start_failures.h"

namespace morvek {

// Has DGIndex index `inputs` (one MPEG path, or several joined by commas) and writes the loader
// script `scriptPath`. When the indexer cannot be started, or ran but wrote no project file, no
// script is written and the result names it, for the caller to report.
StartFailures GenerateAVS(const std::string& inputs, const std::string& scriptPath,
                          Desktop& desktop);

// The inputs for GenerateAVS: `files` joined by commas, as DGIndex reads its list of inputs. A
// name that holds a comma would be read as two, so it goes by its short name, which holds none.
// Nothing when a file has no such name: then nothing is to be indexed, and one box has said which
// file and why.
std::optional<std::string> IndexerInputs(const std::vector<std::string>& files, Desktop& desktop);

// The path of a demuxed audio file that starts with `base`, or "Not_Found".
std::string FindDemuxedAudio(const std::string& base);

// The audio delay in milliseconds, as text, from the audio file's name.
std::string ParseAudioDelay(const std::string& audioPath);

// The pieces of GenerateAVS, each a pure text function.

// DGIndex/DGIndex.exe below `programFolder`, which ends with its separator: so the path holds a
// doubled one.
std::string IndexerProgram(const std::string& programFolder, PathStyle style = kNativePathStyle);

// The whole DGIndex command line that indexes `inputs` into the project named after
// `scriptPath`; the program is DGIndex/DGIndex.exe below `programFolder`.
std::string DGIndexCommandLine(const std::string& programFolder, const std::string& inputs,
                               const std::string& scriptPath, PathStyle style = kNativePathStyle);

// The name a script gives a file it opens (a plugin, the project, the audio), from the file's path.
using NameInScript = std::function<std::string(const std::string&)>;

// The loader script for the project `base` with the demuxed `audio` (or "Not_Found"), lines
// ending in CR LF; each file is named as `nameInScript` gives it (by default by its path), its
// audio delay still read from its own name. Throws ConversionError when the delay in the audio
// name is not an integer and UnsafeNameError for a path that no script string can hold.
std::string LoaderScript(const std::string& programFolder, const std::string& base,
                         const std::string& audio, PathStyle style = kNativePathStyle,
                         const NameInScript& nameInScript = {});

// The project file that a loader script opens, from the script's text: only for a script exactly
// as LoaderScript writes it, so nothing has been added to it that changes its frames.
std::optional<std::string> LoaderScriptProject(std::string_view script);

// The project the indexer wrote for `base`: base + ".D2V", or, on a file system that tells letter
// cases apart (Linux, where the indexer runs through Wine), the file whose extension it wrote in
// another case, which the script's name for the project opens where AviSynth runs. None when the
// indexer wrote none.
std::optional<std::string> WrittenProject(const std::string& base);

// Milliseconds as seconds by the pattern ##0.000, always with a point: -66 gives "-0.066".
std::string DelaySeconds(int32_t milliseconds);

// The path FindDemuxedAudio gives for the listed entry `name`: the folder of `base` without its
// final separator, a separator, the name. A root keeps its separator, so the result doubles it.
std::string DemuxedAudioPath(const std::string& base, const std::string& name,
                             PathStyle style = kNativePathStyle);

}  // namespace morvek
