#include "batch/audio.h"

#include <vector>

#include "base/errors.h"
#include "base/files.h"
#include "base/path.h"
#include "base/text.h"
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

}  // namespace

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

void ProcessAudio(WindowModel& model, Desktop& desktop) {
    const std::string folder = desktop.ProgramFolder();
    const std::string extractor = folder + "avs2wav.exe";
    const std::string encoder = folder + "BeSweet.exe";
    const auto work = [&](BatchEntry& entry) {
        const std::string& file = entry.File();
        const std::string wav = ChangeFileExt(file, ".WAV");
        const bool isWav = AnsiUpperCase(ExtractFileExt(file)) == ".WAV";

        if (!isWav) {
            entry.Report("extracting");
            const StartResult started = entry.Run(
                extractor,
                QuoteProgram(extractor) + " " + QuoteArgument(file) + " " + QuoteArgument(wav),
                folder, true);
            // A start is not a success: an extractor that failed (or a Wine that ran nothing)
            // leaves no WAV behind.
            if (started && !FileExists(wav)) {
                entry.MadeNothing(extractor, "made no WAV file", started);
            }
        }
        // The encoder is never handed a WAV that is not there.
        if (model.CompressWithBeSweet.Checked && (isWav || FileExists(wav))) {
            const int index = model.AudioProfile.ItemIndex < 0 ? 0 : model.AudioProfile.ItemIndex;
            const std::string& profile = model.AudioProfiles.Lines[static_cast<size_t>(index)];
            const std::string line =
                EncoderCommandLine(encoder, profile, isWav ? file : wav, ChangeFileExt(file, ""));
            entry.Report("encoding");
            entry.Run(encoder, line, folder, false);
        }
        if (model.CompressWithBeSweet.Checked && model.DeleteWaveFiles.Checked && !isWav) {
            DeleteFile(wav);  // a WAV the extractor did not write is simply not there
        }
    };
    ProcessList(kAudioList, model, desktop, work,
                [&] { DeleteFile(model.VirtualDubFolder.Text + "swave.vcf"); });
}

}  // namespace morvek
