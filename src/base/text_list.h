#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvek {

// An ordered list of text lines, as a multi-line edit holds them. Besides its lines it remembers
// whether its text ends with a line break: lines added to an empty list each end with one, while a
// list loaded from a file whose last line has no break keeps it that way, so adding to it and
// saving again leaves the file without a final break.
class TextList {
  public:
    TextList() = default;
    TextList(std::initializer_list<std::string> lines);

    // Lines, not counting an empty last line.
    size_t Count() const { return lines_.size(); }
    bool Empty() const { return lines_.empty(); }

    // The line at `index`; the empty text at or beyond Count().
    const std::string& operator[](size_t index) const;

    // Adds `text` at the end; a text holding CR LF becomes several lines.
    void Add(std::string_view text);
    // As Add, taking the text over: a long line is not copied.
    void Append(std::string text);
    void Clear();

    // The list becomes the lines of `text`, split at CR LF or LF.
    void SetText(std::string_view text);
    // The lines, each followed by CR LF (the last one only when the list ends with a break).
    std::string Text() const;

    // Throws FileError when the file cannot be read.
    void LoadFromFile(const std::string& path);
    // Replaces the file safely; throws FileError when it cannot be written.
    void SaveToFile(const std::string& path) const;

    const std::vector<std::string>& Lines() const { return lines_; }
    bool EndsWithLineBreak() const { return endsWithBreak_; }

    friend bool operator==(const TextList&, const TextList&) = default;

  private:
    std::vector<std::string> lines_;
    bool endsWithBreak_ = true;
};

// Splits `text` into lines at CR LF or LF; a last line without a break is still a line, and a
// final break adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace morvek
