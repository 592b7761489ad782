/*
 * Writes a path as an AviSynth literal and reads such a literal back. What ScriptString returns,
 * ScriptStringValue turns into the same path again; a change to the quoting of one must be matched
 * in the other.
 */
#include "script/script_string.h"

#include "base/errors.h"

namespace morvek {

std::string ScriptString(std::string_view path) {
    // The length is given because the text holds a NUL, where a plain C string would end.
    if (path.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        throw UnsafeNameError("Der Name kann nicht in ein Skript geschrieben werden: " +
                              std::string(path));
    }
    if (path.find('"') == std::string_view::npos) {
        return "\"" + std::string(path) + "\"";
    }
    // A triple-quoted literal ends at the first """, so the name may neither hold one nor end in a
    // quote.
    if (path.find("\"\"\"") != std::string_view::npos || path.back() == '"') {
        throw UnsafeNameError("Der Name kann nicht in ein Skript geschrieben werden: " +
                              std::string(path));
    }
    return "\"\"\"" + std::string(path) + "\"\"\"";
}

std::optional<std::string> ScriptStringValue(std::string_view literal) {
    constexpr std::string_view kTriple = "\"\"\"";
    // Six characters are the least that hold both marks; in a run of five quotes the opening and
    // closing marks would overlap.
    if (literal.size() >= 6 && literal.starts_with(kTriple) && literal.ends_with(kTriple)) {
        const std::string_view text = literal.substr(3, literal.size() - 6);
        if (text.find(kTriple) == std::string_view::npos) {
            return std::string(text);
        }
        return std::nullopt;
    }
    if (literal.size() >= 2 && literal.front() == '"' && literal.back() == '"') {
        const std::string_view text = literal.substr(1, literal.size() - 2);
        // A quote inside means the literal ended earlier: "a"b" gives nothing.
        if (text.find('"') == std::string_view::npos) {
            return std::string(text);
        }
    }
    return std::nullopt;
}

}  // namespace morvek
