// The preview's frame stream, and the answers of the child that checks a list of scripts (one
// opening record a script), written by a child that runs the user's plugins: whatever it sends,
// in whatever pieces, the reader gives the same records, and every record it gives holds what its
// numbers promise.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "avisynth/frame_stream.h"
#include "fuzz_desktop.h"

using morvek::FrameAnswer;
using morvek::FrameStreamReader;
using morvek::ScriptOpening;
using morvek::fuzz::Fail;

namespace {

// What a reader made of the stream, one line per record, and how it ended.
std::string Read(std::string_view stream, size_t piece, const std::string& input) {
    FrameStreamReader reader;
    std::string seen;
    for (size_t at = 0; at <= stream.size(); at += piece) {
        reader.Append(stream.substr(at, piece));
        for (;;) {
            const FrameStreamReader::State state = reader.Next();
            if (state == FrameStreamReader::State::NeedMore) {
                break;
            }
            if (state == FrameStreamReader::State::Broken) {
                return seen + "broken\n";
            }
            if (state == FrameStreamReader::State::Opening) {
                const ScriptOpening opening = reader.TakeOpening();
                // An opening is an answer that reads back as itself.
                const ScriptOpening again =
                    morvek::ReadAvisynthAnswer(morvek::WriteAvisynthAnswer(opening));
                if (opening.Result == ScriptOpening::Outcome::NoAnswer ||
                    again.Result != opening.Result || again.Clip != opening.Clip) {
                    Fail("an opening is a readable answer", input);
                }
                seen += "opening " + std::to_string(static_cast<int>(opening.Result)) + " " +
                        opening.Error + "\n";
                continue;
            }
            const FrameAnswer frame = reader.TakeFrame();
            if (frame.Result == FrameAnswer::Outcome::Shown) {
                const auto& image = frame.Image;
                if (!morvek::PreviewFits(image.Width, image.Height) ||
                    image.Pixels.size() != static_cast<size_t>(image.Width) * 4 * image.Height) {
                    Fail("a frame holds the pixels of its size, within the preview's", input);
                }
                // Written again, it reads back as it was.
                FrameStreamReader again;
                again.Append(morvek::WriteFrameRecord(frame.Number, image));
                if (again.Next() != FrameStreamReader::State::Frame ||
                    again.TakeFrame().Image != image) {
                    Fail("a frame read back is the frame written", input);
                }
                seen += "frame " + std::to_string(frame.Number) + " " +
                        std::to_string(image.Width) + "x" + std::to_string(image.Height) + " " +
                        std::string(image.Pixels.begin(), image.Pixels.end()) + "\n";
            } else if (frame.Result == FrameAnswer::Outcome::Failed) {
                if (frame.Error.size() > 4003 || frame.Error.find('\0') != std::string::npos) {
                    Fail("an error text is bounded and holds no NUL", input);
                }
                seen += "error " + std::to_string(frame.Number) + " " + frame.Error + "\n";
            } else {
                Fail("a frame record is shown or failed", input);
            }
        }
    }
    return seen + "more\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the size of the pieces the stream comes in.
    const size_t piece = 1 + data[0] % 64;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string_view stream = std::string_view(input).substr(1);
    if (Read(stream, piece, input) != Read(stream, stream.size() + 1, input)) {
        Fail("the records do not depend on the pieces they came in", input);
    }
    // A request is read only in the form it is written.
    const std::string_view line = stream.substr(0, stream.find('\n'));
    if (const auto number = morvek::ReadFrameRequest(line)) {
        if (morvek::WriteFrameRequest(*number) != std::string(line) + "\n") {
            Fail("a request reads back as written", input);
        }
    }
    return 0;
}
