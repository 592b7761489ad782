/*
 * Writes and reads the messages between the preview and its child. The writers put a body's byte
 * count in its header line, and FrameStreamReader uses that count to cut records out of output
 * that arrives in arbitrary pieces. Append adds bytes, Next parses at most one record and holds
 * its state, and the matching Take call hands the record over and lets Next go on to the following
 * one.
 */
#include "avisynth/frame_stream.h"

#include <limits>

#include "base/text.h"

namespace morvek {

namespace {

constexpr std::string_view kFrameWord = "frame";
constexpr std::string_view kOpeningWord = "opening";
constexpr std::string_view kFrameErrorWord = "frame-error";
// The longest header line a writer makes: "frame-error" or "frame" and four numbers.
constexpr size_t kMaxHeaderLine = 80;
constexpr int64_t kMaxFrameNumber = std::numeric_limits<int32_t>::max();

}  // namespace

bool PreviewFits(int64_t width, int64_t height) {
    // The sides are checked before the product, so it cannot overflow. 16384x1024 is exactly the
    // pixel limit and fits; 16384x1025 does not.
    return width > 0 && height > 0 && width <= kMaxPreviewSide && height <= kMaxPreviewSide &&
           width * height <= kMaxPreviewPixels;
}

std::string WriteFrameRequest(int64_t number) {
    return std::string(kFrameWord) + " " + std::to_string(number) + "\n";
}

std::optional<int64_t> ReadFrameRequest(std::string_view line) {
    // The space is part of the comparison, so "frame-error 3" and a bare "frame" are both refused,
    // and the substr below never starts past the end of the line.
    if (line.substr(0, kFrameWord.size() + 1) != "frame ") {
        return std::nullopt;
    }
    return ReadAnswerNumber(line.substr(kFrameWord.size() + 1), 0, kMaxFrameNumber);
}

std::string WriteOpeningRecord(const ScriptOpening& opening) {
    const std::string answer = WriteAvisynthAnswer(opening);
    return std::string(kOpeningWord) + " " + std::to_string(answer.size()) + "\n" + answer;
}

std::string WriteFrameRecordHeader(int64_t number, int64_t width, int64_t height) {
    // For frame 5 at 720x576 the line is "frame 5 720 576 1658880", the last number being 720 * 4
    // * 576.
    return std::string(kFrameWord) + " " + std::to_string(number) + " " + std::to_string(width) +
           " " + std::to_string(height) + " " + std::to_string(width * 4 * height) + "\n";
}

std::string WriteFrameRecord(int64_t number, const FrameImage& image) {
    std::string record = WriteFrameRecordHeader(number, image.Width, image.Height);
    record.append(reinterpret_cast<const char*>(image.Pixels.data()), image.Pixels.size());
    return record;
}

std::string WriteFrameErrorRecord(int64_t number, std::string_view error) {
    return std::string(kFrameErrorWord) + " " + std::to_string(number) + " " +
           std::to_string(error.size()) + "\n" + std::string(error);
}

void FrameStreamReader::Append(std::string_view bytes) {
    // What was taken goes first, so that the buffer holds one record at most and what follows it.
    if (at_ > 0) {
        buffer_.erase(0, at_);
        at_ = 0;
    }
    buffer_.append(bytes);
}

FrameStreamReader::State FrameStreamReader::Next() {
    // A record not yet taken is reported again instead of being overwritten by the next one, and a
    // broken stream stays Broken however often this is called.
    if (state_ != State::NeedMore) {
        return state_;
    }
    const std::string_view rest = std::string_view(buffer_).substr(at_);
    // Only the first 80 bytes are searched, so output without a line break is given up as Broken
    // at that length instead of being buffered without end.
    const size_t lineEnd = rest.substr(0, kMaxHeaderLine).find('\n');
    if (lineEnd == std::string_view::npos) {
        state_ = rest.size() >= kMaxHeaderLine ? State::Broken : State::NeedMore;
        return state_;
    }
    const std::vector<std::string_view> fields = Split(rest.substr(0, lineEnd), ' ');
    const std::string_view body = rest.substr(lineEnd + 1);
    // The body's size, checked against what the record may hold before anything waits for it.
    std::optional<int64_t> bytes;
    if (fields[0] == kOpeningWord && fields.size() == 2) {
        bytes = ReadAnswerNumber(fields[1], 0, kMaxAvisynthAnswer);
    } else if (fields[0] == kFrameErrorWord && fields.size() == 3) {
        const std::optional<int64_t> number = ReadAnswerNumber(fields[1], 0, kMaxFrameNumber);
        bytes = number ? ReadAnswerNumber(fields[2], 0, kMaxAvisynthAnswer) : std::nullopt;
        // The header is parsed afresh on each call until its body is complete, so frame_ is reset
        // here each time.
        frame_ = FrameAnswer{};
        frame_.Number = number.value_or(0);
    } else if (fields[0] == kFrameWord && fields.size() == 5) {
        const std::optional<int64_t> number = ReadAnswerNumber(fields[1], 0, kMaxFrameNumber);
        const std::optional<int64_t> width = ReadAnswerNumber(fields[2], 1, kMaxPreviewSide);
        const std::optional<int64_t> height = ReadAnswerNumber(fields[3], 1, kMaxPreviewSide);
        bytes = ReadAnswerNumber(fields[4], 0, kMaxPreviewPixels * 4);
        // The byte count must agree with the dimensions, so that the pixels taken below fill the
        // image exactly.
        if (!number || !width || !height || !bytes || !PreviewFits(*width, *height) ||
            *bytes != *width * 4 * *height) {
            bytes.reset();
        }
        frame_ = FrameAnswer{};
        frame_.Number = number.value_or(0);
        frame_.Image.Width = static_cast<int>(width.value_or(0));
        frame_.Image.Height = static_cast<int>(height.value_or(0));
    }
    // An unknown word, a wrong count of fields and a number out of range all end here, since bytes
    // is then still empty.
    if (!bytes) {
        state_ = State::Broken;
        return state_;
    }
    const auto size = static_cast<size_t>(*bytes);
    // at_ has not moved, so the next call starts again at this header.
    if (body.size() < size) {
        return State::NeedMore;
    }
    const std::string_view content = body.substr(0, size);
    // For "frame-error 7 4", a line break and four bytes of text, this adds 15 + 1 + 4 = 20. Bytes
    // after that belong to the next record and stay in the buffer.
    at_ += lineEnd + 1 + size;
    if (fields[0] == kOpeningWord) {
        opening_ = ReadAvisynthAnswer(content);
        state_ =
            opening_.Result == ScriptOpening::Outcome::NoAnswer ? State::Broken : State::Opening;
    } else if (fields[0] == kFrameErrorWord) {
        frame_.Result = FrameAnswer::Outcome::Failed;
        frame_.Error = ShowableText(content);
        state_ = State::Frame;
    } else {
        frame_.Result = FrameAnswer::Outcome::Shown;
        frame_.Image.Pixels.assign(content.begin(), content.end());
        state_ = State::Frame;
    }
    return state_;
}

ScriptOpening FrameStreamReader::TakeOpening() {
    // Without this reset Next would keep reporting the same opening; call it only after Next has
    // returned Opening, as opening_ is moved out.
    state_ = State::NeedMore;
    return std::move(opening_);
}

FrameAnswer FrameStreamReader::TakeFrame() {
    state_ = State::NeedMore;
    return std::move(frame_);
}

}  // namespace morvek
