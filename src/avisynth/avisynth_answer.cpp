/*
 * Turns the outcome of opening a script into a short text and back. The writer puts a fixed header
 * line before either one line of clip facts or a word line followed by a message. The reader
 * matches the same constants in the same order and starts from NoAnswer, which it replaces only
 * once a whole clip line or a known word has been recognised. Both sides share one limit on
 * message length, so the reader can tell that a message was cut.
 */
#include "avisynth/avisynth_answer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "base/text.h"

namespace morvek {

namespace {

// The line break belongs to the compared text, so a header that goes on after the 2 does not
// match.
constexpr std::string_view kHeader = "MORVEK-AVISYNTH 2\n";
constexpr std::string_view kClip = "clip ";
constexpr std::string_view kError = "error\n";
constexpr std::string_view kNoAvisynth = "no-avisynth\n";
// AviSynth's messages are a few lines; a longer text is cut so that a message box can show it.
constexpr size_t kMaxErrorText = 4000;
constexpr size_t kMaxColourFormat = 32;
// AviSynth counts samples in 64 bits; the answer's numbers have at most 18 digits, which is still
// thousands of years of audio at any rate.
constexpr int64_t kMaxSamples = 999'999'999'999'999'999;

bool IsColourFormat(std::string_view text) {
    if (text.empty() || text.size() > kMaxColourFormat) {
        return false;
    }
    return std::ranges::all_of(text, IsAsciiWordChar);
}

std::optional<ClipFacts> ReadClip(std::string_view line) {
    const std::vector<std::string_view> fields = Split(line, ' ');
    // The count is tested first because fields[5] exists only in a long enough line. Field 5 is
    // the one that is not a number, so from there on numbers[i] comes from fields[i + 1].
    if (fields.size() != 9 || !IsColourFormat(fields[5])) {
        return std::nullopt;
    }
    constexpr int64_t kInt = std::numeric_limits<int32_t>::max();
    constexpr int64_t kUnsigned = std::numeric_limits<uint32_t>::max();
    // The frame rate's denominator starts at 1, so the rate can be divided out; the other numbers
    // may be 0. One number out of range discards the whole clip.
    const std::array<std::optional<int64_t>, 8> numbers = {
        ReadAnswerNumber(fields[0], 0, kInt),      ReadAnswerNumber(fields[1], 0, kUnsigned),
        ReadAnswerNumber(fields[2], 1, kUnsigned), ReadAnswerNumber(fields[3], 0, kInt),
        ReadAnswerNumber(fields[4], 0, kInt),      ReadAnswerNumber(fields[6], 0, kInt),
        ReadAnswerNumber(fields[7], 0, kInt),      ReadAnswerNumber(fields[8], 0, kMaxSamples)};
    for (const auto& number : numbers) {
        if (!number) {
            return std::nullopt;
        }
    }
    ClipFacts clip;
    clip.Frames = *numbers[0];
    clip.FpsNumerator = *numbers[1];
    clip.FpsDenominator = *numbers[2];
    clip.Width = *numbers[3];
    clip.Height = *numbers[4];
    clip.ColourFormat = std::string(fields[5]);
    clip.AudioRate = *numbers[5];
    clip.AudioChannels = *numbers[6];
    clip.AudioSamples = *numbers[7];
    return clip;
}

}  // namespace

std::optional<int64_t> ReadAnswerNumber(std::string_view text, int64_t low, int64_t high) {
    // Eighteen digits stay below the int64_t maximum of about 9.2e18, so the loop cannot overflow
    // and the range can be tested after it. "0" passes; "00" and "07" do not.
    if (text.empty() || text.size() > 18 || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::string ShowableText(std::string_view text) {
    std::string shown;
    for (const char c : text.substr(0, kMaxErrorText)) {
        // A plain char may be signed, and a byte such as 0xE9 would then be negative and count as
        // a control character; as unsigned, bytes from 0x80 up are kept.
        const auto byte = static_cast<unsigned char>(c);
        shown += (byte < 0x20 && c != '\n' && c != '\r' && c != '\t') || byte == 0x7F ? '?' : c;
    }
    if (text.size() > kMaxErrorText) {
        shown += "...";
    }
    // This runs after the dots are added, so a cut text keeps the line breaks that stand before
    // its "...".
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) {
        shown.pop_back();
    }
    return shown;
}

std::string WriteAvisynthAnswer(const ScriptOpening& opening) {
    std::string answer(kHeader);
    switch (opening.Result) {
        case ScriptOpening::Outcome::Opened: {
            const ClipFacts& clip = opening.Clip;
            answer += std::string(kClip) + std::to_string(clip.Frames) + " " +
                      std::to_string(clip.FpsNumerator) + " " +
                      std::to_string(clip.FpsDenominator) + " " + std::to_string(clip.Width) + " " +
                      std::to_string(clip.Height) + " " + clip.ColourFormat + " " +
                      std::to_string(clip.AudioRate) + " " + std::to_string(clip.AudioChannels) +
                      " " + std::to_string(clip.AudioSamples) + "\n";
            break;
        }
        // Only what the reader shows is written, so that an answer always fits its record.
        case ScriptOpening::Outcome::Refused:
            // One byte more than the limit is kept on purpose: a cut message arrives with 4001
            // bytes, so ShowableText sees that it is too long and adds "...". With exactly 4000
            // the cut would go unnoticed.
            answer += std::string(kError) + opening.Error.substr(0, kMaxErrorText + 1);
            break;
        // Every outcome other than Opened and Refused is written this way and reads back as
        // NoAviSynth.
        default:
            answer += std::string(kNoAvisynth) + opening.Error.substr(0, kMaxErrorText + 1);
            break;
    }
    return answer;
}

ScriptOpening ReadAvisynthAnswer(std::string_view answer) {
    ScriptOpening opening;  // NoAnswer until the answer proves to be one
    if (answer.substr(0, kHeader.size()) != kHeader) {
        return opening;
    }
    const std::string_view rest = answer.substr(kHeader.size());
    if (rest.substr(0, kClip.size()) == kClip) {
        // The line break proves that the line is complete: an answer that stops in the middle of a
        // number has none and stays NoAnswer.
        const size_t end = rest.find('\n');
        // One line and nothing after it.
        if (end == std::string_view::npos || end + 1 != rest.size()) {
            return opening;
        }
        if (auto clip = ReadClip(rest.substr(kClip.size(), end - kClip.size()))) {
            opening.Result = ScriptOpening::Outcome::Opened;
            opening.Clip = std::move(*clip);
        }
        return opening;
    }
    for (const auto& [word, result] :
         {std::pair{kError, ScriptOpening::Outcome::Refused},
          std::pair{kNoAvisynth, ScriptOpening::Outcome::NoAviSynth}}) {
        // Both words end in a line break, so "error" alone is not recognised, while "error" with
        // its line break and no text is a refusal with an empty message.
        if (rest.substr(0, word.size()) == word) {
            opening.Result = result;
            opening.Error = ShowableText(rest.substr(word.size()));
            return opening;
        }
    }
    return opening;
}

std::string NotStoppedText(const std::string& program, long processId) {
    return program + " (process " + std::to_string(processId) +
           ") could not be stopped: it did not end after being killed, and is left as it is.";
}

}  // namespace morvek
