#pragma once

#include <string>
#include <vector>

namespace morvek::test {

// A file a source filter opens, and the clip it gives: an AviSynth expression.
struct SourceClip {
    std::string Path;
    std::string Clip;
};

// Script functions standing in for what exists only on Windows: the source filters AVISource,
// mpeg2source and MPASource, LoadPlugin and the plugins the scripts use, each with the plugin's
// own parameter list. The source filters give the clips of `sources`; AVISource imports an .avs
// file as the Windows file service does. A plugin function fails unless its plugin was loaded
// first, from a Plugins folder.
std::string StandIns(const std::vector<SourceClip>& sources);

}  // namespace morvek::test
