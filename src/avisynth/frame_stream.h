#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "avisynth/avisynth_answer.h"

namespace morvek {

// The largest frame the preview shows: 4096x4096 pixels (64 MiB as 8-bit RGB with a padding
// byte), at most 16384 on a side. Larger frames are refused with a message before any is asked
// for; a child that sends one anyway is not believed (NoAnswer).
inline constexpr int64_t kMaxPreviewPixels = int64_t{4096} * 4096;
inline constexpr int64_t kMaxPreviewSide = 16384;

// Whether a frame of this size may be shown.
bool PreviewFits(int64_t width, int64_t height);

// One frame as 8-bit RGB, top row first: four bytes a pixel in the order blue, green, red,
// padding (a Windows top-down 32-bit DIB, Qt's Format_RGB32), Width * 4 bytes a row, no gaps.
struct FrameImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;

    friend bool operator==(const FrameImage&, const FrameImage&) = default;
};

// How asking the preview's child for one frame came out.
struct FrameAnswer {
    enum class Outcome {
        Shown,     // Image holds the frame
        Failed,    // AviSynth could not make it: Error is AviSynth's text
        NoAnswer,  // the child ended, or sent what is not an answer: ExitCode, when it ended
        TimedOut,  // no frame within the limit; the child was stopped
    };
    Outcome Result = Outcome::NoAnswer;
    int64_t Number = 0;
    FrameImage Image;
    std::string Error;
    unsigned long ExitCode = 0;
    int LimitSeconds = 0;
    std::string NotStopped;  // TimedOut, NoAnswer: as ScriptOpening's
};

// The preview's child serves frames of one script until its input ends. The window writes one
// request a line:
//
//   frame <number>
//
// and the child answers every message as a record: a header line of a word and decimal numbers,
// then exactly <bytes> bytes:
//
//   opening <bytes>                        an answer of avisynth_answer.h (the clip's facts, or
//                                          why the script does not open)
//   frame <number> <width> <height> <bytes>  the frame's pixels as FrameImage holds them
//   frame-error <number> <bytes>           AviSynth's text for a frame it could not make
//
// The records come from a process that runs the user's plugins: the reader checks every number
// (a frame's bytes must be width * 4 * height, its size within PreviewFits, texts bounded) and
// anything else makes the stream unreadable.
std::string WriteFrameRequest(int64_t number);
std::optional<int64_t> ReadFrameRequest(std::string_view line);  // without its line break

std::string WriteOpeningRecord(const ScriptOpening& opening);
std::string WriteFrameRecord(int64_t number, const FrameImage& image);
// The header line alone, for a writer that puts the pixels after it itself.
std::string WriteFrameRecordHeader(int64_t number, int64_t width, int64_t height);
std::string WriteFrameErrorRecord(int64_t number, std::string_view error);

// Takes the child's output as it comes, in pieces of any size.
class FrameStreamReader {
  public:
    enum class State { NeedMore, Opening, Frame, Broken };

    // Adds bytes read from the child.
    void Append(std::string_view bytes);
    // The next whole record: Opening (TakeOpening), Frame (TakeFrame), NeedMore, or Broken when
    // what came is not a record (and never will be).
    State Next();
    ScriptOpening TakeOpening();
    FrameAnswer TakeFrame();  // Shown or Failed

  private:
    std::string buffer_;
    size_t at_ = 0;
    State state_ = State::NeedMore;
    ScriptOpening opening_;
    FrameAnswer frame_;
};

}  // namespace morvek
