#include "batch/audio.h"

#include <optional>
#include <vector>

#include "base/errors.h"
#include "base/files.h"
#include "base/path.h"
#include "base/text.h"
#include "batch/list_check.h"
#include "batch/outputs.h"
#include "runner/command_line.h"

namespace morvek {

namespace {

// The profile has no program name in front; a stand-in name lets the command-line rules read
// every word of it as an argument.
std::vector<std::string> SplitProfile(const std::string& profile) {
    std::vector<std::string> arguments = SplitCommandLine("x " + profile);
    arguments.erase(arguments.begin());
    return arguments;
}

// Replaces %in and %out in one pass, so that a name put in for one placeholder is never searched
// for the other.
std::string FillPlaceholders(std::string_view argument, const std::string& in,
                             const std::string& out) {
    std::string result;
    size_t pos = 0;
    while (pos < argument.size()) {
        if (argument.substr(pos, 3) == "%in") {
            result += in;
            pos += 3;
        } else if (argument.substr(pos, 4) == "%out") {
            result += out;
            pos += 4;
        } else {
            result.push_back(argument[pos++]);
        }
    }
    return result;
}

// Whether `text` is an extension: a dot and then letters and digits only.
bool IsExtension(std::string_view text) {
    if (text.size() < 2 || text[0] != '.') {
        return false;
    }
    for (const char c : text.substr(1)) {
        if (!IsAsciiWordChar(c) || c == '_') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> ProfileOutputExtension(const std::string& profile) {
    for (const std::string& word : SplitProfile(profile)) {
        for (size_t at = word.find("%out"); at != std::string::npos;
             at = word.find("%out", at + 4)) {
            const std::string_view rest = std::string_view(word).substr(at + 4);
            if (IsExtension(rest)) {
                return std::string(rest);
            }
        }
    }
    return std::nullopt;
}

std::string EncoderCommandLine(const std::string& program, const std::string& profile,
                               const std::string& in, const std::string& out) {
    std::vector<std::string> arguments{program};
    for (const std::string& argument : SplitProfile(profile)) {
        arguments.push_back(FillPlaceholders(argument, in, out));
    }
    std::string line = JoinCommandLine(arguments);
    if (arguments.size() == 1) {
        line.push_back(' ');  // the program, then its (empty) profile text
    }
    return line;
}

namespace {

// Runs the encoder for one entry and proves its output: the file the profile names (the entry's
// name with the profile's extension) written anew and not empty; where the profile names none,
// any file so written whose name starts with the entry's name, beside it.
void Encode(BatchEntry& entry, const std::string& encoder, const std::string& commandLine,
            const std::string& folder, const std::optional<std::string>& extension,
            const std::string& input) {
    const std::string base = ChangeFileExt(entry.File(), "");
    const std::string named = extension ? base + *extension : std::string();
    const std::optional<FileVersion> before = VersionOfFile(named);
    const FilesBefore beside({ExtractFilePath(entry.File())}, {ExtractFileName(base)});
    const StartResult started = entry.Run(encoder, commandLine, folder, false);
    if (!started) {
        return;
    }
    if (extension) {
        const std::optional<FileVersion> after = VersionOfFile(named);
        if (!after || after == before || !FileExists(named)) {
            entry.MadeNothing(encoder, "made no " + *extension + " file", started);
        } else if (after->Size == 0) {
            entry.MadeNothing(encoder, "made an empty " + *extension + " file", started);
        }
    } else if (!beside.NewNonEmpty({entry.File(), input})) {
        entry.MadeNothing(encoder, "made no file named after the entry", started);
    }
}

}  // namespace

void ProcessAudio(WindowModel& model, Desktop& desktop) {
    const std::optional<std::vector<EntryFacts>> facts =
        CheckListedScripts(kAudioList, model, desktop, [](const ClipFacts& clip) {
            return clip.AudioRate <= 0 ? std::string("It has no audio.") : std::string();
        });
    if (!facts) {
        return;
    }
    ProcessAudioEntries(model, desktop, *facts);
}

void ProcessAudioEntries(WindowModel& model, Desktop& desktop,
                         const std::vector<EntryFacts>& facts) {
    const std::string folder = desktop.ChosenSettingsFolder().Folder;
    const std::string extractor = folder + "avs2wav.exe";
    const std::string encoder = folder + "BeSweet.exe";
    const auto work = [&](BatchEntry& entry) {
        const std::string& file = entry.File();
        const std::string wav = ChangeFileExt(file, ".WAV");
        const bool isWav = AnsiUpperCase(ExtractFileExt(file)) == ".WAV";

        bool haveWav = isWav;
        if (!isWav) {
            entry.Report("extracting");
            const std::optional<FileVersion> before = VersionOfFile(wav);
            // Names the extractor cannot be given count as a start that failed.
            const std::optional<std::string> in = entry.NameFor(extractor, file, FileUse::Reads);
            const std::optional<std::string> out =
                in ? entry.NameFor(extractor, wav, FileUse::Writes) : std::nullopt;
            const StartResult started =
                in && out ? entry.Run(extractor,
                                      QuoteProgram(extractor) + " " + QuoteArgument(*in) + " " +
                                          QuoteArgument(*out),
                                      folder, true)
                          : StartResult::Failed({});
            // A start is not a success: an extractor that failed (or a Wine that ran nothing)
            // leaves no WAV behind, or only the one an earlier run made. One that could not start
            // is already reported, and a WAV that was there is used as before.
            const std::optional<FileVersion> after = VersionOfFile(wav);
            haveWav = after && FileExists(wav) && (!started || after != before);
            if (started && !haveWav) {
                entry.MadeNothing(extractor, "made no WAV file", started);
            } else if (started) {
                // A WAV cut short (a full disk, a crash) is no audio to encode.
                if (const auto shortfall = WavShortfall(wav, entry.Facts().Clip)) {
                    entry.MadeNothing(extractor, *shortfall, started);
                    haveWav = false;
                }
            }
        }
        // The encoder is never handed a WAV that is missing, nor an old one the extractor left.
        if (model.CompressWithBeSweet.Checked && haveWav) {
            const int index = model.AudioProfile.ItemIndex < 0 ? 0 : model.AudioProfile.ItemIndex;
            const std::string& profile = model.AudioProfiles.Lines[static_cast<size_t>(index)];
            const std::optional<std::string> in =
                entry.NameFor(encoder, isWav ? file : wav, FileUse::Reads);
            const std::optional<std::string> out =
                in ? entry.NameFor(encoder, ChangeFileExt(file, ""), FileUse::Writes)
                   : std::nullopt;
            if (in && out) {
                entry.Report("encoding");
                Encode(entry, encoder, EncoderCommandLine(encoder, profile, *in, *out), folder,
                       ProfileOutputExtension(profile), isWav ? file : wav);
            }
        }
        // An old WAV the extractor left was not encoded, so it is no intermediate of this run.
        if (model.CompressWithBeSweet.Checked && model.DeleteWaveFiles.Checked && !isWav &&
            haveWav) {
            DeleteFile(wav);
        }
    };
    ProcessList(
        kAudioList, model, desktop, work,
        [&] { DeleteFile(model.VirtualDubFolder.Text + "swave.vcf"); }, facts);
}

}  // namespace morvek
