/*
 * Takes pieces off the front of a line, so calls must follow the order in which the pieces were
 * written. A mismatch in Take leaves the line as it was, but TakeInteger and TakeString may use up
 * text and still return nothing. The cursor holds only a view: the line must outlive it.
 */
#include "script/script_cursor.h"

#include <limits>

#include "script/script_string.h"

namespace morvek {

bool ScriptCursor::Take(std::string_view expected) {
    if (!rest_.starts_with(expected)) {
        return false;
    }
    rest_.remove_prefix(expected.size());
    return true;
}

std::optional<int64_t> ScriptCursor::TakeInteger(bool negative) {
    const bool minus = negative && Take("-");
    size_t digits = 0;
    while (digits < rest_.size() && rest_[digits] >= '0' && rest_[digits] <= '9') {
        ++digits;
    }
    // Ten digits are enough for 2147483647 and cannot overflow the 64-bit sum. "0" passes, "007"
    // does not.
    if (digits == 0 || digits > 10 || (digits > 1 && rest_[0] == '0')) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (size_t i = 0; i < digits; ++i) {
        value = value * 10 + (rest_[i] - '0');
    }
    rest_.remove_prefix(digits);
    if (value > std::numeric_limits<int32_t>::max() || (minus && value == 0)) {
        return std::nullopt;
    }
    return minus ? -value : value;
}

std::optional<std::string> ScriptCursor::TakeString() {
    // The triple-quoted form ends at the first """ after its start.
    constexpr std::string_view kTriple = "\"\"\"";
    size_t end = std::string_view::npos;
    // Tested before the single quote, which would match too and take """a""" for the empty literal
    // "".
    if (rest_.starts_with(kTriple)) {
        const size_t close = rest_.find(kTriple, kTriple.size());
        end = close == std::string_view::npos ? close : close + kTriple.size();
    } else if (rest_.starts_with('"')) {
        const size_t close = rest_.find('"', 1);
        end = close == std::string_view::npos ? close : close + 1;
    }
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    auto value = ScriptStringValue(rest_.substr(0, end));
    rest_.remove_prefix(end);
    return value;
}

}  // namespace morvek
