/*
 * Builds the AviSynth script text that gives tests the source filters and plugin functions their
 * scripts call. A fixed block of script functions comes first; StandIns then appends MorvekSource,
 * which turns a file path into a clip expression and is what AVISource and mpeg2source end in.
 * LoadPlugin records each path in a global string, and the plugin functions check that record
 * through MorvekNeeds, so a script has to load a plugin before it calls it.
 */
#include "stand_ins.h"

#include "script/script_string.h"

namespace morvek::test {

namespace {

// The bars in morvek_plugins mark where each path ends. After
// LoadPlugin("Z:/x/Plugins/Decomb.dll") it holds "|Z:/x/Plugins/Decomb.dll|", in which MorvekNeeds
// finds "/Plugins/Decomb.dll|". The closing bar rules out longer names, and a path written with
// backslashes does not match.
constexpr const char* kFunctions = R"avs(
global morvek_plugins = "|"

function LoadPlugin(string path) {
    global morvek_plugins = morvek_plugins + path + "|"
    return path
}

function MorvekNeeds(string dll) {
    Assert(FindStr(morvek_plugins, "/Plugins/" + dll + "|") > 0, dll + " is used before it is loaded")
    return true
}

# Video for Windows: an AVS file is opened as the clip it gives.
function AVISource(string filename, bool "audio", string "pixel_type", string "fourCC", \
                   int "vtrack", int "atrack", bool "utf8") {
    return LCase(RightStr(filename, 4)) == ".avs" ? Import(filename) : MorvekSource(filename)
}

# DGDecode
function mpeg2source(string "d2v", int "cpu", int "idct", bool "iPP", int "moderate_h", \
                     int "moderate_v", string "cpu2", int "upConv", bool "iCC", bool "i420", \
                     int "info", bool "showQ", bool "fastMC") {
    MorvekNeeds("DGDecode.dll")
    return MorvekSource(d2v)
}

# mpasource
function MPASource(string "filename", bool "normalize") {
    MorvekNeeds("mpasource.dll")
    Assert(Exist(filename), "MPASource: no file " + filename)
    return BlankClip(length=3000, fps=25, audio_rate=48000, channels=2)
}

# Decomb
function FieldDeinterlace(clip c, bool "full", int "threshold", int "dthreshold", bool "map", \
                          bool "blend", bool "chroma", string "ovr", bool "show", bool "debug") {
    MorvekNeeds("Decomb.dll")
    return c
}

# SmoothDeinterlacer
function SmoothDeinterlace(clip c, bool "tff", bool "doublerate", bool "blend", \
                           int "lacethresh", int "edgethresh", int "staticthresh", \
                           int "staticavg", bool "showlace", int "maxthreads") {
    MorvekNeeds("SmoothDeinterlacer.dll")
    return c
}

# FluxSmooth
function FluxSmooth(clip c, int "temporal_threshold", int "spatial_threshold") {
    MorvekNeeds("FluxSmooth.dll")
    return c
}

# fft3dgpu, which works on YV12 only. The scripts load no file for it: it comes from AviSynth's own
# plugin folder.
function fft3dgpu(clip c, float "sigma", float "beta", int "bw", int "bh", int "bt", \
                  float "sharpen", int "plane", int "mode", int "bordersize", int "precision", \
                  bool "NVPerf", float "degrid", float "scutoff", float "svr", float "smin", \
                  float "smax", float "kratio", int "ow", int "oh", int "wintype", \
                  int "interlaced", float "sigma2", float "sigma3", float "sigma4") {
    Assert(c.IsYV12(), "fft3dgpu: YV12 only")
    return c
}

# AutoCrop
function AutoCrop(clip c, int "mode", int "wMultOf", int "hMultOf", int "leftAdd", \
                  int "rightAdd", int "topAdd", int "bottomAdd", int "threshold", int "samples", \
                  int "samplestartframe", int "sampleendframe", int "aspect") {
    MorvekNeeds("AutoCrop.dll")
    return c
}
)avs";

}  // namespace

// The fixed functions may call MorvekSource before its definition, since AviSynth looks a function
// up when the call runs. If a path is listed twice, the first entry wins.
std::string StandIns(const std::vector<SourceClip>& sources) {
    std::string script = kFunctions;
    script += "\nfunction MorvekSource(string path) {\n";
    for (const auto& source : sources) {
        // The path becomes a string literal, while Clip is pasted in as code and so must be a
        // valid expression.
        script += "    if (path == " + ScriptString(source.Path) + ") {\n        return " +
                  source.Clip + "\n    }\n";
    }
    // Reached when no path matched; with no sources, every call ends here.
    script += "    Assert(false, \"no source file \" + path)\n}\n";
    return script;
}

}  // namespace morvek::test
