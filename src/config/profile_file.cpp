/*
 * Holds a profile file as one text and an index of its lines, whose entries are offsets into that
 * text. Reading finds the section, then the key, and cuts the value out of the text. Writing
 * changes only the bytes concerned and then parses the whole text again, since each edit can shift
 * the offsets behind it. Callers speak the system's 8-bit text; In and Out convert it where the
 * file is Unicode, so names are compared in the file's own form.
 */
#include "config/profile_file.h"

#include <algorithm>
#include <unordered_map>

#include "base/code_page.h"
#include "base/errors.h"
#include "base/text.h"
#include "base/unicode.h"

namespace morvek {

namespace {

// Besides blanks and tabs, the profile functions trim vertical tabs, form feeds and the old end-of-
// file mark Ctrl+Z around names and values.
constexpr std::string_view kBlanks = " \t\v\f\x1a";

bool IsBlank(char c) {
    return kBlanks.find(c) != std::string_view::npos;
}
bool IsBreak(char c) {
    return c == '\r' || c == '\n';
}
bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

// The result is a view into the same characters, with nothing copied.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The profile functions hold names and values as strings that end at a NUL.
std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// A lone quote is no pair, nor are two different ones, as in "abc'.
bool IsQuoted(std::string_view raw) {
    return raw.size() >= 2 && IsQuote(raw.front()) && raw.back() == raw.front();
}

// A value read back is trimmed and loses one pair of quotes, so a value that would change on the
// way gets quotes of its own.
std::string Encode(std::string_view value) {
    // A value that is itself quoted, such as "x", is stored as ""x"", and loses only the outer
    // pair when read.
    const bool needsQuotes =
        !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || IsQuoted(value));
    return needsQuotes ? "\"" + std::string(value) + "\"" : std::string(value);
}

}  // namespace

ProfileFile::ProfileFile(std::string_view bytes) : file_(DecodeProfile(bytes)) {
    Parse();
}

// Throws Error when a UTF-16 file's text is no longer UTF-8.
std::string ProfileFile::Bytes() const {
    return EncodeProfile(file_);
}

std::string ProfileFile::Out(std::string_view text) const {
    return IsUnicode(file_.encoding) ? SystemTextFromUtf8(text) : std::string(text);
}

std::string ProfileFile::In(std::string_view text) const {
    return IsUnicode(file_.encoding) ? Utf8FromSystemText(text) : std::string(text);
}

// Builds the index anew. Comments and lines that are neither header nor key are indexed too, with
// the kind a Line starts out with, so that lookups pass over them.
void ProfileFile::Parse() {
    lines_.clear();
    // One block for every line: grown by doubling, a file of thousands of keys would be copied
    // and faulted into fresh memory again at each step.
    const auto breaks = [this](char c) {
        return static_cast<size_t>(std::count(file_.text.begin(), file_.text.end(), c));
    };
    // The larger count fits files that end lines with CR LF, LF or CR throughout. A file that
    // mixes them may need more, and the vector then grows as usual.
    lines_.reserve(std::max(breaks('\n'), breaks('\r')) + 1);
    const size_t size = file_.text.size();
    size_t pos = 0;
    while (pos < size) {
        if (IsBreak(file_.text[pos])) {
            ++pos;  // blank lines count for nothing
            continue;
        }
        Line line;
        line.begin = pos;
        line.end = pos;
        while (line.end < size && !IsBreak(file_.text[line.end])) {
            ++line.end;
        }
        // On a last line without a break nextLine stays equal to end, and WriteString tells that
        // case by it.
        line.nextLine = line.end;
        if (line.nextLine < size) {
            const bool crlf = file_.text[line.nextLine] == '\r' && line.nextLine + 1 < size &&
                              file_.text[line.nextLine + 1] == '\n';
            line.nextLine += crlf ? 2 : 1;
        }
        pos = line.nextLine;

        const std::string_view content(file_.text.data() + line.begin, line.end - line.begin);
        const size_t first = content.find_first_not_of(kBlanks);
        if (first == std::string_view::npos || content[first] == ';') {
            lines_.push_back(line);
            continue;
        }
        // The last bracket closes the name, so [a]b] is the section "a]b", and text behind it is
        // ignored. A line that opens with a bracket but has none to close it can still be a key.
        const size_t close = content.rfind(']');
        if (content[first] == '[' && close != std::string_view::npos && close > first) {
            line.kind = Kind::Header;
            line.name = UpToNul(Trim(content.substr(first + 1, close - first - 1)));
            lines_.push_back(line);
            continue;
        }
        // The first equals sign divides the line: a=b=c is the key "a" with the value "b=c".
        const size_t equals = content.find('=');
        if (equals != std::string_view::npos) {
            const std::string_view name = Trim(content.substr(0, equals));
            if (!name.empty()) {
                line.kind = Kind::Key;
                line.name = UpToNul(name);
                // Counted from the start of the whole text. For "  k = v " beginning at 10, the
                // equals sign is at 14, so the value starts as 15 to 18 and is trimmed to 16 to
                // 17, the "v".
                size_t valueBegin = line.begin + equals + 1;
                size_t valueEnd = line.end;
                while (valueBegin < valueEnd && IsBlank(file_.text[valueBegin])) {
                    ++valueBegin;
                }
                while (valueEnd > valueBegin && IsBlank(file_.text[valueEnd - 1])) {
                    --valueEnd;
                }
                line.valueBegin = valueBegin;
                line.valueEnd = valueEnd;
                // Searched within the value only: a search to the end of the text would make
                // reading a file quadratic in its number of keys.
                const std::string_view value(file_.text.data() + valueBegin, valueEnd - valueBegin);
                // Without a NUL, find gives npos and min turns that into the value's full length.
                // Reading stops at valueCut, while valueEnd still marks all that a write replaces.
                line.valueCut = valueBegin + std::min(value.size(), value.find('\0'));
            }
        }
        lines_.push_back(line);
    }
}

// The range runs from the line after the header up to the next header or the end. Only the first
// section of a name is found; a later one of the same name is not searched.
std::optional<ProfileFile::Range> ProfileFile::FindSection(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Header && EqualsIgnoringAsciiCase(lines_[i].name, section)) {
            Range range{i + 1, i + 1};
            while (range.last < lines_.size() && lines_[range.last].kind != Kind::Header) {
                ++range.last;
            }
            return range;
        }
    }
    return std::nullopt;
}

// The first of several equal keys wins. The pointer leads into lines_, so it holds only until the
// next Parse.
const ProfileFile::Line* ProfileFile::FindKey(const Range& range, std::string_view key) const {
    for (size_t i = range.first; i < range.last; ++i) {
        if (lines_[i].kind == Kind::Key && EqualsIgnoringAsciiCase(lines_[i].name, key)) {
            return &lines_[i];
        }
    }
    return nullptr;
}

// A view into the text, to be used before the text is changed.
std::string_view ProfileFile::RawValue(const Line& line) const {
    return std::string_view(file_.text).substr(line.valueBegin, line.valueCut - line.valueBegin);
}

std::string ProfileFile::ValueOf(const Line& line) const {
    std::string_view raw = RawValue(line);
    if (IsQuoted(raw)) {
        raw = raw.substr(1, raw.size() - 2);
    }
    return Out(raw);
}

std::optional<std::string> ProfileFile::Value(std::string_view section,
                                              std::string_view key) const {
    const auto range = FindSection(In(section));
    const Line* line = range ? FindKey(*range, In(key)) : nullptr;
    if (line == nullptr) {
        return std::nullopt;
    }
    return ValueOf(*line);
}

// The fallback stands in only for a missing key; a key with an empty value gives the empty string.
std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
    return Value(section, key).value_or(std::string(fallback));
}

// Names come in file order, and a repeated key is listed each time.
std::vector<std::string> ProfileFile::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    if (const auto range = FindSection(In(section))) {
        for (size_t i = range->first; i < range->last; ++i) {
            if (lines_[i].kind == Kind::Key) {
                names.push_back(Out(lines_[i].name));
            }
        }
    }
    return names;
}

// Gives each key line the value that Value would find for its name, in one pass. The lines A=1 and
// a=2 give "A" with "1" and "a" with "1".
std::vector<std::pair<std::string, std::string>> ProfileFile::Entries(
    std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    const auto range = FindSection(In(section));
    if (!range) {
        return entries;
    }
    // Names match without regard to ASCII case, so the first line of each upper-cased name wins.
    std::unordered_map<std::string, size_t> firstOfName;
    firstOfName.reserve(range->last - range->first);
    entries.reserve(range->last - range->first);
    for (size_t i = range->first; i < range->last; ++i) {
        if (lines_[i].kind != Kind::Key) {
            continue;
        }
        // try_emplace leaves an existing entry alone, so a repeated name gets the index of its
        // first line.
        const size_t first =
            firstOfName.try_emplace(AsciiUpperCase(lines_[i].name), i).first->second;
        entries.emplace_back(Out(lines_[i].name), ValueOf(lines_[first]));
    }
    return entries;
}

// The first break in the text decides the style for added lines; a text without any gets CR LF.
std::string ProfileFile::LineBreak() const {
    const size_t at = file_.text.find_first_of("\r\n");
    if (at == std::string::npos) {
        return "\r\n";
    }
    if (file_.text[at] == '\r' && at + 1 < file_.text.size() && file_.text[at + 1] == '\n') {
        return "\r\n";
    }
    return std::string(1, file_.text[at]);
}

// Every check and conversion comes before the first change to the text, so a refused value leaves
// the file's text and index as they were.
void ProfileFile::WriteString(std::string_view systemSection, std::string_view systemKey,
                              std::string_view systemValue) {
    const std::string what =
        "Der Wert von " + std::string(systemSection) + "/" + std::string(systemKey);
    if (systemValue.find_first_of("\r\n") != std::string_view::npos) {
        // Stored as it stands, the rest of the value would become a line of its own.
        throw Error(what + " enthält einen Zeilenumbruch und kann nicht gespeichert werden");
    }
    if (systemValue.find('\0') != std::string_view::npos) {
        // The value would be read back only up to it.
        throw Error(what + " enthält ein Nullzeichen und kann nicht gespeichert werden");
    }
    const std::string section = In(systemSection);
    const std::string key = In(systemKey);
    const std::string value = In(systemValue);
    if (IsUnicode(file_.encoding) && (!IsUtf8(section) || !IsUtf8(key) || !IsUtf8(value))) {
        // A Unicode file is never given bytes of another encoding.
        throw Error(what +
                    " ist kein Unicode-Text und kann in dieser Unicode-Datei nicht "
                    "gespeichert werden");
    }
    const std::string lineBreak = LineBreak();
    const std::string keyLine = key + "=" + Encode(value);
    const auto range = FindSection(section);
    if (!range) {
        // A new section goes at the end, set off by a blank line. The text "a=1" without a final
        // break first gets one to end its line, then another for the blank line.
        std::string addition;
        if (!file_.text.empty()) {
            if (!IsBreak(file_.text.back())) {
                addition += lineBreak;
            }
            addition += lineBreak;
        }
        addition += "[" + section + "]" + lineBreak + keyLine + lineBreak;
        file_.text += addition;
    } else if (const Line* line = FindKey(*range, key)) {
        // This view points into the text about to change, so the replacement is built as a string
        // of its own first.
        const std::string_view raw = RawValue(*line);
        // Quotes already around the value stay, and keep whatever is put between them intact.
        const std::string replacement =
            IsQuoted(raw) ? raw.front() + std::string(value) + raw.back() : Encode(value);
        // Replaces up to valueEnd, not valueCut, so anything behind a NUL in the old value goes as
        // well. Blanks around the value stay.
        file_.text.replace(line->valueBegin, line->valueEnd - line->valueBegin, replacement);
    } else {
        // The new key goes behind the section's last key, so blank lines and comments that trail
        // the section stay below it. A section without keys gets it right under its header.
        size_t anchor = range->first - 1;  // the header
        for (size_t i = range->first; i < range->last; ++i) {
            if (lines_[i].kind == Kind::Key) {
                anchor = i;
            }
        }
        const Line& after = lines_[anchor];
        // Without a break to insert behind, the break goes before the new key, and the file still
        // ends without one.
        if (after.nextLine > after.end) {
            file_.text.insert(after.nextLine, keyLine + lineBreak);
        } else {
            file_.text.insert(after.end, lineBreak + keyLine);
        }
    }
    // The offsets in lines_ still describe the text before the edit, and nothing may be looked up
    // until they are rebuilt.
    Parse();
}

}  // namespace morvek
