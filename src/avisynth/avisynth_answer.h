#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvek {

// What AviSynth says of a clip: its video (no video: width 0) and its audio (none: rate 0).
struct ClipFacts {
    int64_t Frames = 0;
    int64_t FpsNumerator = 0;
    int64_t FpsDenominator = 1;
    int64_t Width = 0;
    int64_t Height = 0;
    std::string ColourFormat;  // AviSynth's name of it: "YUY2", "RGB24", "YV12", ...
    int64_t AudioRate = 0;     // samples per second
    int64_t AudioChannels = 0;
    int64_t AudioSamples = 0;  // per channel

    friend bool operator==(const ClipFacts&, const ClipFacts&) = default;
};

// How opening a script with the user's AviSynth came out.
struct ScriptOpening {
    enum class Outcome {
        Opened,      // the script gives a clip: Clip
        Refused,     // AviSynth's own error text: Error
        NoAviSynth,  // AviSynth.dll could not be loaded or has no C interface: Error says why
        NoAnswer,    // the child ended without an answer that could be read (a plugin crashed it)
        TimedOut,    // no answer within the limit; the child was stopped
        NotChecked,  // the script cannot be handed to the child: Error says why
        NoWine32,    // Wine started the 32-bit child but ran nothing of it: Error says what to do
    };
    Outcome Result = Outcome::NoAnswer;
    ClipFacts Clip;
    std::string Error;
    unsigned long ExitCode = 0;  // NoAnswer: how the child ended
    int LimitSeconds = 0;        // TimedOut: the limit it reached
    // The child was killed but had not ended a few seconds later: NotStoppedText, else empty.
    std::string NotStopped;
};

// What the window says of a child it killed that had not ended a few seconds later (one stuck in
// the kernel, on a network share that is gone, ends only when the system lets it): the program
// and its process, which is left as it is.
std::string NotStoppedText(const std::string& program, long processId);

// The child that opens a script writes its answer to its standard output in this form, and the
// window reads it back. The answer comes from a process that runs the user's plugins, so the
// reader takes nothing on trust: every number is checked, texts are bounded, and anything it
// does not recognise makes the answer unreadable (NoAnswer).
//
//   MORVEK-AVISYNTH 2
//   clip <frames> <fps numerator> <fps denominator> <width> <height> <colour format> <audio rate>
//   <channels> <audio samples>
// or
//   MORVEK-AVISYNTH 2
//   error
//   <AviSynth's text, any bytes, to the end>
// or the same with "no-avisynth" in place of "error". The writer keeps of a longer text only what
// the reader shows (ShowableText), so that an answer always fits kMaxAvisynthAnswer.
std::string WriteAvisynthAnswer(const ScriptOpening& opening);
ScriptOpening ReadAvisynthAnswer(std::string_view answer);

// The most of an answer the window reads; the rest is dropped unread.
inline constexpr size_t kMaxAvisynthAnswer = 64 * 1024;

// What the readers of the child's answers share (the frame stream too).
// Plain decimal digits as the writer writes them, within [low, high]: no sign, no blanks, no
// leading zeros.
std::optional<int64_t> ReadAnswerNumber(std::string_view text, int64_t low, int64_t high);
// The text as a message box can show it: at most 4000 bytes (then "..."), control characters other
// than line breaks and tabs made visible, no line breaks at its end.
std::string ShowableText(std::string_view text);

}  // namespace morvek
