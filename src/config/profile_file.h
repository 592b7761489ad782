#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvek {

// A profile (INI) file held as its bytes, read the way the Windows profile functions read it and
// changed in place, so that writing a value leaves every other byte of the file as it was.
//
// Reading: a line ends at CR, LF or any run of them. "[name]" heads a section (the text up to the
// last "]", trimmed); a "[" without "]" is no header. A line whose first non-blank character is
// ";" is a comment. A key line is split at its first "="; name and value are trimmed of spaces and
// tabs, then one pair of matching quotes around the whole value is removed. Names match without
// regard to ASCII case; only the first section of a name is searched and the first key of a name
// wins. Values and key lists are never cut, however long.
class ProfileFile {
  public:
    explicit ProfileFile(std::string text = {});

    const std::string& Text() const { return text_; }

    // The value of the first `key` in the first `section`, or nothing when there is none.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;

    // The key names of the first `section`, in file order, duplicates included; none when the
    // section is absent.
    std::vector<std::string> KeyNames(std::string_view section) const;

    // The name and value of every key line of the first `section`, in file order, in one pass; a
    // name that stands twice gets the value a lookup of it gives, its first line's.
    std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;

    // Sets `key` to `value`. An existing key has its value replaced where it stands; a missing key
    // becomes the last key line of its section; a missing section is added at the end. The value
    // is quoted when it would not read back as itself otherwise (blanks at either end, or a pair of
    // quotes around it). Throws Error, changing nothing, when the value holds a line break.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

  private:
    enum class Kind { Other, Header, Key };
    struct Line {
        Kind kind = Kind::Other;
        size_t begin = 0;     // first byte of the line
        size_t end = 0;       // first byte of its line break (or the end of the text)
        size_t nextLine = 0;  // first byte after its first line break
        std::string name;     // section or key name, trimmed
        size_t valueBegin = 0, valueEnd = 0;  // raw value, trimmed, quotes included
    };
    // Lines [first, last) of a section's body.
    struct Range {
        size_t first = 0, last = 0;
    };

    void Parse();
    std::optional<Range> FindSection(std::string_view section) const;
    const Line* FindKey(const Range& range, std::string_view key) const;
    std::string ValueOf(const Line& line) const;
    std::string LineBreak() const;

    std::string text_;
    std::vector<Line> lines_;
};

}  // namespace morvek
