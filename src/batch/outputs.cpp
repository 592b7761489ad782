/*
 * Judges by the files on disk whether a tool did its work. WavShortfall compares a WAV's header
 * with the script's clip and returns a phrase for what is wrong, or nothing. FilesBefore records
 * the matching files when it is constructed, and NewNonEmpty lists them again and compares, so the
 * object must be made before the tool runs.
 */
#include "batch/outputs.h"

#include <cstdint>

#include "base/folder_listing.h"
#include "base/text.h"
#include "batch/wav_file.h"

namespace morvek {

namespace {

std::string Layout(int64_t rate, int64_t channels) {
    return std::to_string(rate) + " Hz " + std::to_string(channels) +
           (channels == 1 ? " channel" : " channels");
}

}  // namespace

std::optional<std::string> WavShortfall(const std::string& wav,
                                        const std::optional<ClipFacts>& clip) {
    const WavReading reading = ReadWavHeader(wav);
    if (!reading.Header) {
        return "made a broken WAV file: " + reading.Problem;
    }
    const WavHeader& header = *reading.Header;
    if (header.Samples == 0) {
        return "made a WAV file without samples";
    }
    // Without a known audio length there is nothing to compare with, so a readable header with
    // samples is enough.
    if (!clip || clip->AudioRate <= 0 || clip->AudioSamples <= 0) {
        return std::nullopt;
    }
    // Must come before the durations below: once the rates are equal, header.SampleRate is known
    // to be above zero and can be divided by.
    if (header.SampleRate != clip->AudioRate || header.Channels != clip->AudioChannels) {
        return "made a WAV of " + Layout(header.SampleRate, header.Channels) + " of the script's " +
               Layout(clip->AudioRate, clip->AudioChannels);
    }
    const auto expected = static_cast<uint64_t>(clip->AudioSamples);
    const uint64_t made = header.Samples;
    // One sample either way is accepted: for 1000 expected, 999 to 1001 pass.
    if (made + 1 >= expected && made <= expected + 1) {
        return std::nullopt;
    }
    // Durations are cut to whole seconds and can read the same for different lengths, so the
    // sample counts are given too.
    return "made a WAV of " + DurationText(static_cast<int64_t>(made / header.SampleRate)) +
           " of the script's " + DurationText(clip->AudioSamples / clip->AudioRate) + " (" +
           std::to_string(made) + " of " + std::to_string(expected) + " samples)";
}

// Now() reads folders_ and prefixes_, so before_ must be declared after them in the class: members
// are initialized in the order of their declaration.
FilesBefore::FilesBefore(std::vector<std::string> folders, std::vector<std::string> prefixes)
    : folders_(std::move(folders)), prefixes_(std::move(prefixes)), before_(Now()) {}

std::map<std::string, std::optional<FileVersion>> FilesBefore::Now() const {
    std::map<std::string, std::optional<FileVersion>> files;
    for (const std::string& folder : folders_) {
        for (const std::string& prefix : prefixes_) {
            for (const std::string& name : ListMatching(folder, prefix, "")) {
                // Folder and name are joined with no separator added. A file that matches two
                // prefixes is kept once, since emplace ignores a key already there.
                files.emplace(folder + name, VersionOfFile(folder + name));
            }
        }
    }
    return files;
}

bool FilesBefore::NewNonEmpty(const std::vector<std::string>& except) const {
    for (const auto& [path, version] : Now()) {
        if (!version || version->Size == 0) {
            continue;
        }
        bool excepted = false;
        for (const std::string& name : except) {
            excepted = excepted || EqualsIgnoringAsciiCase(name, path);
        }
        const auto old = before_.find(path);
        // A file counts when it was not there before or its version differs, so an old file
        // written again is found too.
        if (!excepted && (old == before_.end() || old->second != version)) {
            return true;
        }
    }
    return false;
}

}  // namespace morvek
