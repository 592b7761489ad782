/*
 * Holds a text as lines without their breaks, and one flag for whether a break follows the last
 * line. SetText derives both from a text, and Text and SaveToFile join them again by one shared
 * rule, so a bare LF read in comes out as CR LF. Adding lines leaves the flag alone; Clear sets it
 * back to true.
 */
#include "base/text_list.h"

#include "base/files.h"

namespace morvek {

TextList::TextList(std::initializer_list<std::string> lines) : lines_(lines) {}

const std::string& TextList::operator[](size_t index) const {
    // Static, so that the returned reference outlives the call.
    static const std::string kEmpty;
    return index < lines_.size() ? lines_[index] : kEmpty;
}

// Cuts at CR LF only: a lone LF stays inside its line, unlike in SetText. "a\r\n" adds "a" and an
// empty line, and "" adds one empty line.
void TextList::Add(std::string_view text) {
    size_t start = 0;
    for (size_t hit = text.find("\r\n"); hit != std::string_view::npos;
         hit = text.find("\r\n", start)) {
        lines_.emplace_back(text.substr(start, hit - start));
        start = hit + 2;
    }
    lines_.emplace_back(text.substr(start));
}

void TextList::Append(std::string text) {
    if (text.find("\r\n") != std::string::npos) {
        Add(text);
        return;
    }
    lines_.push_back(std::move(text));
}

void TextList::Clear() {
    lines_.clear();
    endsWithBreak_ = true;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        const size_t next = end + 1;
        // Without the first test, an LF at the very start of the text would read the byte before
        // it.
        if (end > start && text[end - 1] == '\r') {
            --end;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = next;
    }
    return lines;
}

void TextList::SetText(std::string_view text) {
    lines_ = SplitLines(text);
    // An empty text counts as ending with a break, as a new list does.
    endsWithBreak_ = text.empty() || text.back() == '\n';
}

std::string TextList::Text() const {
    std::string text;
    size_t size = 0;
    for (const auto& line : lines_) {
        size += line.size() + 2;
    }
    text.reserve(size);
    for (size_t i = 0; i < lines_.size(); ++i) {
        text.append(lines_[i]);
        if (i + 1 < lines_.size() || endsWithBreak_) {
            text.append("\r\n");
        }
    }
    return text;
}

void TextList::LoadFromFile(const std::string& path) {
    SetText(ReadFileBytes(path));
}

void TextList::SaveToFile(const std::string& path) const {
    // Line by line: a script of a million ranges is not built a second time just to be written.
    WriteFileSafely(path, [this](const ByteSink& sink) {
        // Must put breaks where Text does, or the file would differ from it.
        for (size_t i = 0; i < lines_.size(); ++i) {
            sink(lines_[i]);
            if (i + 1 < lines_.size() || endsWithBreak_) {
                sink("\r\n");
            }
        }
    });
}

}  // namespace morvek
