#include "script/job_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/files.h"
#include "base/input_file.h"
#include "base/text.h"
#include "script/crop_fit.h"
#include "script/source_measure.h"

namespace morvek {

namespace {

constexpr std::string_view kRangeStart = "VirtualDub.subset.AddRange";
constexpr std::string_view kRangeCall = "VirtualDub.subset.AddRange(";
constexpr std::string_view kClipping = "SetClipping(";
constexpr std::string_view kFirstFilterClipping =
    "VirtualDub.video.filters.instance[0].SetClipping(";
// Job files come from DOS-era tools: a Ctrl+Z byte marks the end of the text.
constexpr char kEndOfText = '\x1A';

// Reads a text file line by line without holding more than the current line: a line ends at
// CR LF or LF, and a Ctrl+Z byte ends the file.
class LineReader {
  public:
    explicit LineReader(const std::string& path) : path_(path), file_(path) {
        if (!file_.IsOpen()) {
            throw FileError("Datei kann nicht geöffnet werden:", path, file_.FailureReason());
        }
    }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool Next(std::string& line) {
        line.clear();
        for (;;) {
            if (pos_ == size_ && !Fill()) {
                // A last line without a line break still counts; a CR without LF is text.
                return !line.empty();
            }
            const std::string_view rest(buffer_ + pos_, size_ - pos_);
            // The line's end first, then an end of text before it: two library scans of a few
            // bytes each cost less than a plain loop over the bytes (and find_first_of would look
            // each byte up in the set with a call of its own).
            const auto* end = static_cast<const char*>(std::memchr(rest.data(), '\n', rest.size()));
            size_t stop = end == nullptr ? rest.size() : static_cast<size_t>(end - rest.data());
            if (const auto* text =
                    static_cast<const char*>(std::memchr(rest.data(), kEndOfText, stop));
                text != nullptr) {
                stop = static_cast<size_t>(text - rest.data());
            }
            if (stop == rest.size()) {
                line.append(rest);
                pos_ = size_;
                continue;
            }
            line.append(rest.substr(0, stop));
            pos_ += stop + 1;
            if (rest[stop] == kEndOfText) {
                ended_ = true;
                size_ = pos_ = 0;
                return !line.empty();
            }
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return true;
        }
    }

  private:
    bool Fill() {
        if (ended_) {
            return false;
        }
        const std::optional<size_t> got = file_.Read(buffer_, sizeof buffer_);
        if (!got) {
            throw FileError("Datei kann nicht gelesen werden:", path_, file_.FailureReason());
        }
        pos_ = 0;
        size_ = *got;
        ended_ = *got == 0;
        return *got > 0;
    }

    std::string path_;
    InputFile file_;
    char buffer_[65536];
    size_t pos_ = 0;
    size_t size_ = 0;
    bool ended_ = false;
};

// ReplaceAll for a replacement no longer than the text it replaces, done inside `text`: every
// range line goes through three of these, and a fresh string for each would cost more than
// reading the line.
void ReplaceInPlace(std::string& text, std::string_view from, std::string_view to) {
    size_t hit = from.empty() ? std::string::npos : text.find(from);
    if (hit == std::string::npos) {
        return;
    }
    char* data = text.data();
    size_t write = hit;
    size_t read = hit;
    // The text not yet searched starts at `read` and is never written to, as `write` <= `read`.
    while (hit != std::string::npos) {
        std::memmove(data + write, data + read, hit - read);
        write += hit - read;
        std::memcpy(data + write, to.data(), to.size());
        write += to.size();
        read = hit + from.size();
        hit = text.find(from, read);
    }
    std::memmove(data + write, data + read, text.size() - read);
    text.resize(write + text.size() - read);
}

// A range line as the tools write it, "VirtualDub.subset.AddRange(<start>,<count>);", rewritten
// as the three steps below would rewrite it, in one pass: with no ')' between the parentheses the
// one ");" is the last two characters, and with no 'V' there the call's name is only at the start.
// Any other range line is left alone (false) for the three steps.
bool RewriteUsualRangeLine(std::string& line) {
    if (!line.starts_with(kRangeCall) || !line.ends_with(");")) {
        return false;
    }
    char* const data = line.data();
    const size_t length = line.size() - kRangeCall.size() - 2;
    const char* const args = data + kRangeCall.size();
    for (size_t i = 0; i < length; ++i) {
        if (args[i] == ')' || args[i] == 'V') {
            return false;
        }
    }
    for (size_t i = 0; i < length; ++i) {
        data[i] = args[i] == ',' ? ':' : args[i];
    }
    line.resize(length);
    return true;
}

std::string KeptText(const std::optional<int64_t>& kept) {
    return kept ? IntToStr(*kept) : std::string(kSizeUnknown);
}

// A field keeps its text as typed in the job unless the crop moved it.
void SetInset(Edit& field, int64_t typed, int64_t fitted) {
    if (fitted != typed) {
        field.Text = IntToStr(fitted);
    }
}

// The crop fields from the first clipping line, brought to a crop the source accepts, and the
// size left after cropping. Sizes and insets are summed in 64 bits so that no combination of
// 32-bit values wraps. The width is settled before the height is read, each from its own fields.
void ApplyClipping(WindowModel& model, const std::optional<SourceFrames>& source) {
    const TextList& scratch = model.ScriptBuffer.Lines;
    model.CropLeft.Text = scratch[0];
    model.CropTop.Text = scratch[1];
    model.CropRight.Text = scratch[2];
    model.CropBottom.Text = scratch[3];
    model.UseCropping.Enabled = true;

    const bool rgb = source && source->Rgb;
    const auto extent = [&source](int32_t FrameSize::*side) -> std::optional<int64_t> {
        if (!source) {
            return std::nullopt;
        }
        return source->Size.*side;
    };
    const int64_t left = StrToInt(model.CropLeft.Text);
    const int64_t right = StrToInt(model.CropRight.Text);
    const AxisCrop width = FitWidth(left, right, extent(&FrameSize::Width), rgb);
    SetInset(model.CropLeft, left, width.Near);
    SetInset(model.CropRight, right, width.Far);
    model.KeptWidth.Text = KeptText(width.Kept);

    const int64_t top = StrToInt(model.CropTop.Text);
    const int64_t bottom = StrToInt(model.CropBottom.Text);
    const AxisCrop height = FitHeight(top, bottom, extent(&FrameSize::Height), rgb);
    SetInset(model.CropTop, top, height.Near);
    SetInset(model.CropBottom, bottom, height.Far);
    model.KeptHeight.Text = KeptText(height.Kept);
}

}  // namespace

void VCFBrowse(WindowModel& model, Desktop& desktop) {
    const auto chosen = desktop.ShowOpenDialog(model.JobFileDialog);
    if (!chosen || chosen->empty() || !FileExists(chosen->front())) {
        return;
    }
    model.JobFile.Text = chosen->front();
    model.ScriptBuffer.Lines.Clear();
    model.Ranges.Lines.Clear();
    if (!FileExists(model.JobFile.Text)) {
        return;
    }

    LineReader reader(model.JobFile.Text);
    // The first source does not change while the file is read, so it is measured once, at the
    // first clipping line, however many clipping lines follow.
    bool probed = false;
    std::optional<SourceFrames> source;
    std::string line;
    while (reader.Next(line)) {
        if (line.starts_with(kRangeStart)) {
            if (!RewriteUsualRangeLine(line)) {
                ReplaceInPlace(line, ");", "");
                ReplaceInPlace(line, kRangeCall, "");
                std::replace(line.begin(), line.end(), ',', ':');
            }
            model.Ranges.Lines.Add(line);
            model.CrossFade.Enabled = true;
        }
        if (line.find(kClipping) != std::string::npos) {
            std::string values = ReplaceAll(line, ");", "");
            values = ReplaceAll(values, kFirstFilterClipping, "");
            model.ScriptBuffer.Lines.Add(ReplaceAll(values, ",", "\r\n"));
            if (!probed) {
                source = MeasureSource(model.Sources.Lines[0]);
                probed = true;
            }
            ApplyClipping(model, source);
        }
    }
}

}  // namespace morvek
