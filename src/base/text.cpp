/*
 * Turns numbers, times and letter case into text or back, and replaces, splits and compares text;
 * nothing here keeps state between calls. StrToInt and StrToIntDef both go through ParseInt and
 * differ only in what they do when it refuses. AnsiUpperCase follows the C locale set for the
 * process, while the other case functions go byte by byte through AsciiUpper and give the same
 * result in every locale.
 */
#include "base/text.h"

#include <climits>
#include <cwchar>
#include <cwctype>
#include <limits>

#include "base/errors.h"

namespace morvek {

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty `from` would be found at every position without moving `pos` on, so the loop below
    // would never end.
    if (from.empty()) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    for (size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, pos)) {
        result.append(text.substr(pos, hit - pos));
        result.append(to);
        // Goes on behind the match in the source, so inserted text is not searched: "aaa" with
        // "aa" replaced by "a" gives "aa".
        pos = hit + from.size();
    }
    result.append(text.substr(pos));
    return result;
}

namespace {

// "05", "42": a part of a time of day.
std::string TwoDigits(int64_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// Writes `out` only when the whole text is a number.
bool ParseInt(std::string_view text, int32_t& out) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // No digits follow: "", "-", "$" and "0x" end here. A plain "0" goes on, as only an x behind
    // it makes a prefix.
    if (i == text.size()) {
        return false;
    }
    // The limit holds for the value without its sign, so decimal 2147483648 passes only behind a
    // minus.
    const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        magnitude = magnitude * (hex ? 16 : 10) + digit;
        // Tested after each digit, so the next multiplication starts from at most 32 bits and
        // cannot overflow 64.
        if (magnitude > limit) {
            return false;
        }
    }
    // Hexadecimal digits give the 32-bit pattern; the sign then negates it with wrap-around.
    const uint32_t bits = static_cast<uint32_t>(magnitude);
    // Unsigned subtraction wraps, so the lowest value needs no signed negation: "-2147483648"
    // keeps the pattern 0x80000000, and "-$1" gives 0xFFFFFFFF, which is -1.
    out = static_cast<int32_t>(negative ? (0u - bits) : bits);
    return true;
}

}  // namespace

int32_t StrToInt(std::string_view text) {
    int32_t value = 0;
    if (!ParseInt(text, value)) {
        throw ConversionError(std::string(text));
    }
    return value;
}

int32_t StrToIntDef(std::string_view text, int32_t fallback) {
    int32_t value = 0;
    return ParseInt(text, value) ? value : fallback;
}

std::string DurationText(int64_t seconds) {
    // 3723 seconds give 1 hour, 62 % 60 = 2 minutes and "03": "1:02:03". Minutes are padded only
    // behind hours.
    const int64_t hours = seconds / 3600;
    const int64_t minutes = seconds / 60 % 60;
    const std::string rest = TwoDigits(seconds % 60);
    return hours > 0 ? std::to_string(hours) + ":" + TwoDigits(minutes) + ":" + rest
                     : std::to_string(minutes) + ":" + rest;
}

std::string IntToStr(int64_t value) {
    return std::to_string(value);
}

std::string AnsiUpperCase(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::mbstate_t state{};
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // ASCII letters bypass the locale, so "i" becomes "I" even where the locale gives it
        // another capital.
        if (byte < 0x80) {
            result.push_back(AsciiUpper(text[i]));
            ++i;
            continue;
        }
        wchar_t wide = 0;
        const size_t used = std::mbrtowc(&wide, text.data() + i, text.size() - i, &state);
        // A null character, an invalid sequence or one cut off by the end of the text. The state
        // may be unusable afterwards, so it starts afresh, and decoding is tried again one byte
        // on.
        if (used == 0 || used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2)) {
            state = std::mbstate_t{};
            result.push_back(text[i]);
            ++i;
            continue;
        }
        char encoded[MB_LEN_MAX];
        std::mbstate_t outState{};
        const size_t written = std::wcrtomb(
            encoded, static_cast<wchar_t>(std::towupper(static_cast<wint_t>(wide))), &outState);
        // The locale's encoding may lack the capital; the original bytes then stay.
        if (written == static_cast<size_t>(-1)) {
            result.append(text.substr(i, used));
        } else {
            result.append(encoded, written);
        }
        i += used;
    }
    return result;
}

std::string AsciiUpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = AsciiUpper(c);
    }
    return result;
}

std::string ClockTime(int64_t seconds) {
    // Unlike DurationText, hours are shown even when 0: 245 gives "0:04:05".
    seconds = seconds < 0 ? 0 : seconds;
    return std::to_string(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" +
           TwoDigits(seconds % 60);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        // For the last piece `end` is npos; the count is then too large and substr stops at the
        // end of the text.
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace morvek
