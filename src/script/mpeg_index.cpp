#include "script/mpeg_index.h"

#include <string_view>
#include <vector>

#include "base/errors.h"
#include "base/files.h"
#include "base/folder_listing.h"
#include "base/path.h"
#include "base/text.h"
#include "base/text_list.h"
#include "model/program_name.h"
#include "model/tool_names.h"
#include "runner/command_line.h"
#include "script/script_string.h"

namespace morvek {

namespace {

constexpr std::string_view kNotFound = "Not_Found";

// The text of the one string argument of a call `name(<literal>)` filling the whole line.
std::optional<std::string> CallArgument(std::string_view line, std::string_view name) {
    if (!line.starts_with(name) || !line.substr(name.size()).starts_with('(') ||
        !line.ends_with(')')) {
        return std::nullopt;
    }
    return ScriptStringValue(line.substr(name.size() + 1, line.size() - name.size() - 2));
}

}  // namespace

std::string IndexerProgram(const std::string& programFolder, PathStyle style) {
    return programFolder + NativeRelative("\\DGIndex\\DGIndex.exe", style);
}

std::optional<std::string> IndexerInputs(const std::vector<std::string>& files, Desktop& desktop) {
    const std::string indexer = IndexerProgram(desktop.ChosenSettingsFolder().Folder);
    std::string inputs;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        const std::optional<std::string> input =
            NameForTool(indexer, file, FileUse::Reads, desktop, ",");
        if (!input) {
            desktop.ShowMessage(
                kProgramName,
                file.find(',') == std::string::npos
                    ? NoNameForToolText(indexer, file) + "\n\nNothing was indexed."
                    : file +
                          "\n\nDGIndex reads its input files as one list separated by commas, and "
                          "this name holds a comma; the system gives it no short name without "
                          "one.\n\nNothing was indexed. Rename the file or its folder without "
                          "commas.");
            return std::nullopt;
        }
        if (i > 0) {
            inputs += ',';
        }
        inputs += *input;
    }
    return inputs;
}

std::string DGIndexCommandLine(const std::string& programFolder, const std::string& inputs,
                               const std::string& scriptPath, PathStyle style) {
    const std::string base = ChangeFileExt(scriptPath, "", style);
    const std::string program = IndexerProgram(programFolder, style);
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
                         const std::string& audio, PathStyle style,
                         const NameInScript& nameInScript) {
    std::string script;
    const auto line = [&script](const std::string& text) { script += text + "\r\n"; };
    const auto file = [&nameInScript](const std::string& path) {
        return ScriptString(nameInScript ? nameInScript(path) : path);
    };
    line("LoadPlugin(" + file(programFolder + NativeRelative("Plugins\\DGDecode.dll", style)) +
         ")");
    line("LoadPlugin(" + file(programFolder + NativeRelative("Plugins\\mpasource.dll", style)) +
         ")");
    if (audio != kNotFound) {
        const int32_t delay = StrToInt(ParseAudioDelay(audio));
        line("V=mpeg2source(" + file(base + ".D2V") + ")");
        line("A = MPASource(" + file(audio) + ")");
        line("AudioDub(V,A)");
        line("DelayAudio(" + DelaySeconds(delay) + ")");
    } else {
        line("mpeg2source(" + file(base + ".D2V") + ")");
    }
    line("ConvertToYUY2()");
    return script;
}

std::optional<std::string> LoaderScriptProject(std::string_view script) {
    const std::vector<std::string> lines = SplitLines(script);
    if (lines.size() < 4) {
        return std::nullopt;
    }
    const std::string plugin = NativeRelative("Plugins\\DGDecode.dll");
    const auto pluginPath = CallArgument(lines[0], "LoadPlugin");
    if (!pluginPath || !pluginPath->ends_with(plugin)) {
        return std::nullopt;
    }
    auto project = CallArgument(lines[2], "V=mpeg2source");
    if (!project) {
        project = CallArgument(lines[2], "mpeg2source");
    }
    constexpr std::string_view kProjectExt = ".D2V";
    if (!project || !project->ends_with(kProjectExt)) {
        return std::nullopt;
    }
    const auto audio = CallArgument(lines[3], "A = MPASource");
    // Whatever else the script holds must be what the writer would write for these names.
    try {
        const std::string written =
            LoaderScript(pluginPath->substr(0, pluginPath->size() - plugin.size()),
                         project->substr(0, project->size() - kProjectExt.size()),
                         audio ? *audio : std::string(kNotFound));
        if (written != script) {
            return std::nullopt;
        }
    } catch (const ConversionError&) {
        // A delay in the audio name that no written script can hold.
        return std::nullopt;
    } catch (const UnsafeNameError&) {
        // A name that no written script can hold: a NUL or a lone CR in a literal.
        return std::nullopt;
    }
    return project;
}

std::string DemuxedAudioPath(const std::string& base, const std::string& name, PathStyle style) {
    return ExtractFileDir(base, style) + PathSeparator(style) + name;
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

std::optional<std::string> WrittenProject(const std::string& base) {
    if (FileExists(base + ".D2V")) {
        return base + ".D2V";
    }
    const std::string folder = ExtractFilePath(base);
    const std::string prefix = ExtractFileName(base);
    for (const std::string& name : ListMatching(folder, prefix, ".D2V")) {
        if (name.size() == prefix.size() + 4 && FileExists(folder + name)) {
            return folder + name;
        }
    }
    return std::nullopt;
}

StartFailures GenerateAVS(const std::string& inputs, const std::string& scriptPath,
                          Desktop& desktop) {
    const std::string programFolder = desktop.ProgramFolder();
    // The indexer is the user's, beside the settings; the plugins are the program's.
    const std::string toolFolder = desktop.ChosenSettingsFolder().Folder;
    const std::string base = ChangeFileExt(scriptPath, "");
    // A name that no script string can hold is refused before the indexer writes anything for it.
    LoaderScript(programFolder, base, std::string(kNotFound));
    const std::string indexer = IndexerProgram(toolFolder);
    StartFailures failures;
    // The indexer names its project and the demuxed audio after the script.
    const std::optional<std::string> output =
        NameForTool(indexer, scriptPath, FileUse::Writes, desktop);
    if (!output) {
        failures.Add(indexer, inputs, StartResult::Failed(NoNameForToolText(indexer, scriptPath)));
        return failures;
    }
    const std::string commandLine = DGIndexCommandLine(toolFolder, inputs, *output);
    desktop.ReportProgress({"Indexing", 1, 1, "indexing", inputs, std::nullopt, 0});
    const StartResult started = desktop.ExecuteAndWait(commandLine, toolFolder, false, true);
    desktop.ReportIdle();
    if (!started) {
        failures.Add(SplitCommandLine(commandLine).front(), inputs, started);
        return failures;
    }
    // A loader script for a project the indexer did not write would only fail later, in AviSynth.
    if (!WrittenProject(base)) {
        failures.AddMissingOutput(SplitCommandLine(commandLine).front(), inputs,
                                  "made no project file", started);
        return failures;
    }
    // The whole text first: a delay that is not a number or an unwritable name leaves the old
    // script, or none, rather than half a new one.
    WriteFileSafely(scriptPath, LoaderScript(programFolder, base, FindDemuxedAudio(base),
                                             kNativePathStyle, [&desktop](const std::string& path) {
                                                 return NameForAvisynth(path, desktop);
                                             }));
    return failures;
}

}  // namespace morvek
