#include "script/mpeg_index.h"

#include <string_view>

#include "base/files.h"
#include "base/folder_listing.h"
#include "base/text.h"
#include "model/start_failures.h"
#include "runner/command_line.h"
#include "script/script_string.h"

namespace morvek {

namespace {

constexpr std::string_view kNotFound = "Not_Found";

char Separator(PathStyle style) {
    return style == PathStyle::Windows ? '\\' : '/';
}

// A name written with Windows separators, in the form of `style`.
std::string Relative(std::string_view windowsRelative, PathStyle style) {
    if (style == PathStyle::Windows) {
        return std::string(windowsRelative);
    }
    std::string result(windowsRelative);
    for (char& c : result) {
        if (c == '\\') {
            c = '/';
        }
    }
    return result;
}

}  // namespace

std::string DGIndexCommandLine(const std::string& programFolder, const std::string& inputs,
                               const std::string& scriptPath, PathStyle style) {
    const std::string base = ChangeFileExt(scriptPath, "", style);
    // The program folder ends with its separator, so the program path holds a doubled one.
    const std::string program = programFolder + Relative("\\DGIndex\\DGIndex.exe", style);
    return JoinCommandLine({program, "-IA=1", "-FO=0", "-YR=2", "-TN=1", "-OM=1",
                            "-IF=[" + inputs + "]", "-DSD=0", "-DRC=0", "-DSA=0",
                            "-OF=[" + base + "]", "-exit"});
}

std::string DelaySeconds(int32_t milliseconds) {
    // Whole milliseconds need no rounding at three decimals; 64 bits hold the magnitude of the
    // smallest 32-bit value.
    const int64_t value = milliseconds;
    const int64_t magnitude = value < 0 ? -value : value;
    std::string fraction = IntToStr(magnitude % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return (value < 0 ? "-" : "") + IntToStr(magnitude / 1000) + "." + fraction;
}

std::string LoaderScript(const std::string& programFolder, const std::string& base,
                         const std::string& audio, PathStyle style) {
    std::string script;
    const auto line = [&script](const std::string& text) { script += text + "\r\n"; };
    line("LoadPlugin(" + ScriptString(programFolder + Relative("Plugins\\DGDecode.dll", style)) +
         ")");
    line("LoadPlugin(" + ScriptString(programFolder + Relative("Plugins\\mpasource.dll", style)) +
         ")");
    if (audio != kNotFound) {
        const int32_t delay = StrToInt(ParseAudioDelay(audio));
        line("V=mpeg2source(" + ScriptString(base + ".D2V") + ")");
        line("A = MPASource(" + ScriptString(audio) + ")");
        line("AudioDub(V,A)");
        line("DelayAudio(" + DelaySeconds(delay) + ")");
    } else {
        line("mpeg2source(" + ScriptString(base + ".D2V") + ")");
    }
    line("ConvertToYUY2()");
    return script;
}

std::string DemuxedAudioPath(const std::string& base, const std::string& name, PathStyle style) {
    return ExtractFileDir(base, style) + Separator(style) + name;
}

std::string FindDemuxedAudio(const std::string& base) {
    const std::string folder = ExtractFilePath(base);
    const std::string prefix = ExtractFileName(base);
    std::string result;
    // Entries of any kind count, in the order the system lists them; the last match wins.
    for (const std::string& name : ListMatching(folder, prefix, ".mpa")) {
        if (name.find("mpa") != std::string::npos) {
            result = DemuxedAudioPath(base, name);
        }
    }
    return result.empty() ? std::string(kNotFound) : result;
}

std::string ParseAudioDelay(const std::string& audioPath) {
    const size_t delay = audioPath.find("DELAY");
    if (delay == std::string::npos) {
        return "0";
    }
    return ReplaceAll(ReplaceAll(audioPath.substr(delay), "DELAY ", ""), "ms.mpa", "");
}

bool GenerateAVS(const std::string& inputs, const std::string& scriptPath, Desktop& desktop) {
    const std::string programFolder = desktop.ProgramFolder();
    const std::string base = ChangeFileExt(scriptPath, "");
    const std::string commandLine = DGIndexCommandLine(programFolder, inputs, scriptPath);
    // A name that no script string can hold is refused before the indexer writes anything for it.
    LoaderScript(programFolder, base, std::string(kNotFound));
    desktop.ReportProgress({"Indexing", 1, 1, "indexing", inputs});
    const StartResult started = desktop.ExecuteAndWait(commandLine, programFolder, false, true);
    desktop.ReportIdle();
    if (!started) {
        StartFailures failures;
        failures.Add(SplitCommandLine(commandLine).front(), inputs, started);
        failures.Report(desktop, "No loader script was written.");
        return false;
    }
    // The whole text first: a delay that is not a number or an unwritable name leaves the old
    // script, or none, rather than half a new one.
    WriteFileSafely(scriptPath, LoaderScript(programFolder, base, FindDemuxedAudio(base)));
    return true;
}

}  // namespace morvek
