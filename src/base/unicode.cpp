/*
 * Converts between UTF-16 and UTF-8, tests UTF-8 and replaces surrogates in it. The functions that
 * read UTF-8 step through it with DecodeOne, which lets surrogate values pass; Utf8ToUtf16 keeps
 * them, IsUtf8 refuses them and WithoutLoneSurrogates replaces them. A decoded length of 0 must be
 * handled before moving on, since adding it to the position would loop forever.
 */
#include "base/unicode.h"

namespace morvek {

namespace {

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The lead byte tells the length, and each further byte carries six bits: U+20AC becomes E2 82 AC.
// Surrogates are encoded like any other value.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The character that starts at `text[pos]` and the bytes it takes; 0 bytes when there is none.
struct Decoded {
    char32_t value = 0;
    size_t length = 0;
};

// `pos` must lie inside the text, as the lead byte is read unchecked.
Decoded DecodeOne(std::string_view text, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1};
    }
    size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    // C0 and C1 could only begin overlong forms, and F5 and above only values beyond U+10FFFF;
    // they are refused below together with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return {};
    }
    // Comes before the continuation bytes are read, so a character cut off at the end is not read
    // past it.
    if (pos + length > text.size()) {
        return {};
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return {};
        }
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // The lead byte alone does not rule out these: E0 80 80 gives 0, below 0x800, and F4 90 80 80
    // gives 0x110000.
    if (value < smallest || value > 0x10FFFF) {
        return {};
    }
    return {value, length};
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // Each half carries ten bits of the value less 0x10000: D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const Decoded c = DecodeOne(text, pos);
        if (c.length == 0) {
            return std::nullopt;
        }
        if (c.value >= 0x10000) {
            // The reverse split: 0x1F600 less 0x10000 is 0xF600, whose upper bits give D83D and
            // lower ten DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((c.value - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c.value - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c.value));
        }
        pos += c.length;
    }
    return out;
}

bool IsUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        const Decoded c = DecodeOne(text, pos);
        if (c.length == 0 || IsHighSurrogate(c.value) || IsLowSurrogate(c.value)) {
            return false;
        }
        pos += c.length;
    }
    return true;
}

std::string WithoutLoneSurrogates(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const Decoded c = DecodeOne(text, pos);
        // Two surrogates encoded separately are not joined, even if they would make a pair: each
        // becomes its own U+FFFD. That takes three bytes too, so the text keeps its length.
        if (c.length == 3 && (IsHighSurrogate(c.value) || IsLowSurrogate(c.value))) {
            out.append("\xEF\xBF\xBD");
            pos += 3;
        } else {
            // Anything else, a byte that starts no character included, stays as it is.
            const size_t length = c.length == 0 ? 1 : c.length;
            out.append(text.substr(pos, length));
            pos += length;
        }
    }
    return out;
}

}  // namespace morvek
