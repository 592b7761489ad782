#include "batch/audio.h"

#include "base/errors.h"
#include "base/files.h"
#include "base/path.h"
#include "base/text.h"
#include "batch/batch_run.h"
#include "model/actions.h"
#include "model/start_failures.h"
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

void BrowseAudio(WindowModel& model, Desktop& desktop) {
    if (const auto files = desktop.ShowOpenDialog(model.AudioDialog)) {
        AddAudioFiles(model, *files);
    }
}

void AddAudioFiles(WindowModel& model, const std::vector<std::string>& files) {
    AddFileNames(model.AudioFiles.Lines, files);
}

void ClearAudio(WindowModel& model) {
    model.AudioFiles.Lines.Clear();
}

void ProcessAudio(WindowModel& model, Desktop& desktop) {
    const TextList& entries = model.AudioFiles.Lines;
    if (entries.Empty()) {
        return;
    }
    BatchRun run(model.ProcessAudioButton, desktop);
    const std::string folder = desktop.ProgramFolder();
    const std::string extractor = folder + "avs2wav.exe";
    const std::string encoder = folder + "BeSweet.exe";
    StartFailures failures;
    const size_t total = entries.Count();
    // An entry is finished once begun; the user may stop the batch between entries.
    for (size_t i = 0; i < total && !(i > 0 && desktop.StopRequested()); ++i) {
        const std::string file = entries[i];
        const std::string wav = ChangeFileExt(file, ".WAV");
        const bool isWav = AnsiUpperCase(ExtractFileExt(file)) == ".WAV";

        if (!isWav) {
            desktop.ReportProgress({"Audio", i + 1, total, "extracting", file});
            const StartResult started = desktop.ExecuteAndWait(
                QuoteProgram(extractor) + " " + QuoteArgument(file) + " " + QuoteArgument(wav),
                folder, true, true);
            failures.Add(extractor, file, started);
            // A start is not a success: an extractor that failed (or a Wine that ran nothing)
            // leaves no WAV behind.
            if (started && !FileExists(wav)) {
                failures.AddMissingOutput(extractor, file, "made no WAV file", started);
            }
        }
        // The encoder is never handed a WAV that is not there.
        if (model.CompressWithBeSweet.Checked && (isWav || FileExists(wav))) {
            const int index = model.AudioProfile.ItemIndex < 0 ? 0 : model.AudioProfile.ItemIndex;
            const std::string& profile = model.AudioProfiles.Lines[static_cast<size_t>(index)];
            const std::string line =
                EncoderCommandLine(encoder, profile, isWav ? file : wav, ChangeFileExt(file, ""));
            desktop.ReportProgress({"Audio", i + 1, total, "encoding", file});
            failures.Add(encoder, file, desktop.ExecuteAndWait(line, folder, false, true));
        }
        if (model.CompressWithBeSweet.Checked && model.DeleteWaveFiles.Checked && !isWav) {
            DeleteFile(wav);  // a WAV the extractor did not write is simply not there
        }
    }
    DeleteFile(model.VirtualDubFolder.Text + "swave.vcf");
    failures.Report(desktop);
}

}  // namespace morvek
