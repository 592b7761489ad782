/*
 * Tells whether lines appended to a script would be reached. Code first reduces the script to bare
 * code, so that words and signs inside comments or strings cannot be mistaken for statements, and
 * stops at __END__. LastStatement then joins continued lines and keeps the last statement, whose
 * first word decides. A string or comment that is never closed runs to the end of the script.
 */
#include "script/script_end.h"

#include <vector>

#include "base/text.h"

namespace morvek {

namespace {

bool IsIdentifierStart(char c) {
    return IsAsciiWordChar(c) && !(c >= '0' && c <= '9');
}

// Where the string literal starting at `at` ends: "...", """...""" (running over any further
// quotes, as the parser does), or either after an `e` that lets \" stand inside.
size_t SkipString(std::string_view s, size_t at) {
    const bool escape = s[at] == 'e';
    if (escape) {
        ++at;
    }
    // Three quotes are looked for first; they would otherwise read as an empty string followed by
    // an opening quote.
    const bool triple = s.substr(at, 3) == "\"\"\"";
    const std::string_view close = triple ? "\"\"\"" : "\"";
    size_t end = at + close.size();
    for (;;) {
        end = s.find(close, end);
        if (end == std::string_view::npos) {
            return s.size();
        }
        // In e"a\"b" the quote after the backslash does not close the string; the search goes on
        // one character later.
        if (!(escape && s[end - 1] == '\\')) {
            break;
        }
        ++end;
    }
    if (triple) {
        // With """a"""" the end moves on by one quote, so that the last three close the string and
        // the fourth belongs to its text.
        while (end + 3 < s.size() && s[end + 3] == '"') {
            ++end;
        }
    }
    return end + close.size();
}

// Where a nestable [* *] comment starting at `at` ends.
size_t SkipNestedComment(std::string_view s, size_t at) {
    // Counts open comments: [* a [* b *] c *] ends at the second *]. Both characters of a mark are
    // stepped over, so the star in [*] opens a comment without also closing it.
    int depth = 0;
    for (size_t i = at; i + 1 < s.size(); ++i) {
        if (s[i] == '[' && s[i + 1] == '*') {
            ++depth;
            ++i;
        } else if (s[i] == '*' && s[i + 1] == ']') {
            ++i;
            if (--depth == 0) {
                return i + 1;
            }
        }
    }
    return s.size();
}

// The script's code up to __END__ without comments, strings left empty; whether __END__ ended it.
std::pair<std::string, bool> Code(std::string_view s) {
    std::string code;
    for (size_t i = 0; i < s.size();) {
        // Keeps the tail of a longer word from counting as a token: the e in 1e"x" is no string
        // prefix, and 1__END__ does not end the script.
        const bool tokenStart = i == 0 || !IsAsciiWordChar(s[i - 1]);
        if (s[i] == '"' || (tokenStart && s[i] == 'e' && s.substr(i + 1, 1) == "\"")) {
            i = SkipString(s, i);
            // The empty pair keeps a line that holds only a string from looking blank to
            // LastStatement.
            code += "\"\"";
        } else if (s[i] == '#') {
            // Stops at the line break, not after it, so that the next line stays a line of its
            // own.
            i = s.find_first_of("\r\n", i);
            i = i == std::string_view::npos ? s.size() : i;
        } else if (s.substr(i, 2) == "/*") {
            // These comments do not nest. Line breaks inside one vanish with it, which leaves the
            // code on either side on one line.
            const size_t end = s.find("*/", i + 2);
            i = end == std::string_view::npos ? s.size() : end + 2;
        } else if (s.substr(i, 2) == "[*") {
            i = SkipNestedComment(s, i);
        } else if (tokenStart && IsIdentifierStart(s[i])) {
            size_t end = i;
            while (end < s.size() && IsAsciiWordChar(s[end])) {
                ++end;
            }
            if (EqualsIgnoringAsciiCase(s.substr(i, end - i), "__END__")) {
                return {code, true};
            }
            code += s.substr(i, end - i);
            i = end;
        } else {
            code += s[i++];
        }
    }
    return {code, false};
}

std::string_view Trim(std::string_view text) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return {};
    }
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The last statement: lines joined where a line ends or starts with a backslash, or starts with
// an opening brace.
std::string LastStatement(std::string_view code) {
    std::string statement;
    bool continues = false;
    size_t start = 0;
    while (start <= code.size()) {
        size_t end = code.find_first_of("\r\n", start);
        end = end == std::string_view::npos ? code.size() : end;
        std::string_view line = Trim(code.substr(start, end - start));
        start = end + 1;
        // Blank lines, also those that held only a comment, leave `continues` as it is, so a
        // continuation reaches across them.
        if (line.empty()) {
            continue;
        }
        const bool joined = continues || line.front() == '\\' || line.front() == '{';
        if (line.front() == '\\') {
            line.remove_prefix(1);
        }
        // Asked after a leading backslash is gone, so a line of a single backslash joins the line
        // before it but not the one after.
        continues = line.ends_with('\\');
        if (continues) {
            line.remove_suffix(1);
        }
        // A line that continues nothing starts a new statement, so only the last one is left at
        // the end.
        if (!joined) {
            statement.clear();
        }
        statement += ' ';
        statement += line;
    }
    return statement;
}

}  // namespace

std::optional<std::string> ScriptEndStatement(std::string_view script) {
    const auto [code, ended] = Code(script);
    if (ended) {
        return "__END__";
    }
    const std::string last = LastStatement(code);
    const std::string_view statement = Trim(last);
    // Measures the whole first word, so that a name such as returned does not count as return.
    size_t word = 0;
    while (word < statement.size() && IsAsciiWordChar(statement[word])) {
        ++word;
    }
    if (EqualsIgnoringAsciiCase(statement.substr(0, word), "return")) {
        return "return";
    }
    return std::nullopt;
}

}  // namespace morvek
