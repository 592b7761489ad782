#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/profile_encoding.h"

namespace morvek {

// A profile (INI) file held as its text, read the way the Windows profile functions read it and
// changed in place, so that writing a value leaves every other byte of the file as it was.
//
// Encoding: a file that begins with a UTF-8 or UTF-16 mark is read as Unicode and written back in
// its own encoding, mark included; names and values are converted from and to the system's 8-bit
// text at the way in and out. A file without a mark is the system's 8-bit text, bytes as they are.
//
// Reading: a line ends at CR, LF or any run of them. "[name]" heads a section (the text up to the
// last "]", trimmed); a "[" without "]" is no header. A line whose first non-blank character is
// ";" is a comment. A key line is split at its first "="; name and value are trimmed of blanks
// (space, tab, vertical tab, form feed, Ctrl+Z), a NUL ends them, then one pair of matching quotes
// around the whole value is removed. Names match without regard to ASCII case; only the first
// section of a name is searched and the first key of a name wins. Values and key lists are never
// cut, however long.
class ProfileFile {
  public:
    explicit ProfileFile(std::string_view bytes = {});

    // The file's bytes, in its own encoding.
    std::string Bytes() const;
    ProfileEncoding Encoding() const { return file_.encoding; }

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
    // quotes around it). Throws Error, changing nothing, when the value holds a line break or a
    // NUL, or when the file is Unicode and the value is no Unicode text.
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
        size_t valueCut = 0;                  // where it is read up to: its first NUL, or its end
    };
    // Lines [first, last) of a section's body.
    struct Range {
        size_t first = 0, last = 0;
    };

    void Parse();
    std::optional<Range> FindSection(std::string_view section) const;
    const Line* FindKey(const Range& range, std::string_view key) const;
    std::string_view RawValue(const Line& line) const;
    std::string ValueOf(const Line& line) const;
    std::string LineBreak() const;
    // Names and values between the file's text and the system's 8-bit text.
    std::string Out(std::string_view text) const;
    std::string In(std::string_view text) const;

    DecodedProfile file_;
    std::vector<Line> lines_;
};

}  // namespace morvek
