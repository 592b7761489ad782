/*
 * Takes a profile file's bytes apart by the mark at their start, and puts them together again with
 * the same mark. Text without a mark passes through both ways as it is. UTF-16 is held as UTF-8 in
 * between, so the parser meets only 8-bit text.
 */
#include "config/profile_encoding.h"

#include "base/errors.h"
#include "base/unicode.h"

namespace morvek {

namespace {

const std::string_view kUtf8Mark = "\xEF\xBB\xBF";
const std::string_view kUtf16LeMark = "\xFF\xFE";
const std::string_view kUtf16BeMark = "\xFE\xFF";

}  // namespace

DecodedProfile DecodeProfile(std::string_view bytes) {
    DecodedProfile profile;
    if (bytes.starts_with(kUtf8Mark)) {
        profile.encoding = ProfileEncoding::Utf8;
        profile.text = bytes.substr(kUtf8Mark.size());
        return profile;
    }
    const bool little = bytes.starts_with(kUtf16LeMark);
    if (!little && !bytes.starts_with(kUtf16BeMark)) {
        // The encoding keeps its default, System.
        profile.text = bytes;
        return profile;
    }
    profile.encoding = little ? ProfileEncoding::Utf16Le : ProfileEncoding::Utf16Be;
    bytes.remove_prefix(2);
    // Seven bytes after the mark make three units, and the seventh byte is set aside.
    if (bytes.size() % 2 != 0) {
        profile.oddByte = bytes.substr(bytes.size() - 1);
        bytes.remove_suffix(1);
    }
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        // Without the cast, a byte from 0x80 up could be negative as a char and would spoil the
        // other half of the unit.
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        units[i] = static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second);
    }
    profile.text = Utf16ToUtf8(units);
    return profile;
}

std::string EncodeProfile(const DecodedProfile& profile) {
    switch (profile.encoding) {
        case ProfileEncoding::System:
            return profile.text;
        case ProfileEncoding::Utf8:
            return std::string(kUtf8Mark) + profile.text;
        case ProfileEncoding::Utf16Le:
        case ProfileEncoding::Utf16Be:
            break;
    }
    const bool little = profile.encoding == ProfileEncoding::Utf16Le;
    // Checked before any output is built, so a failure yields no partial file.
    const auto units = Utf8ToUtf16(profile.text);
    if (!units) {
        throw Error("Text, der kein UTF-8 ist, kann nicht als UTF-16 gespeichert werden");
    }
    std::string bytes(little ? kUtf16LeMark : kUtf16BeMark);
    bytes.reserve(2 + units->size() * 2 + profile.oddByte.size());
    for (const char16_t unit : *units) {
        const auto low = static_cast<char>(unit & 0xFF);
        const auto high = static_cast<char>(unit >> 8);
        bytes.push_back(little ? low : high);
        bytes.push_back(little ? high : low);
    }
    // The odd byte goes last again, even when the text has grown since it was read.
    return bytes + profile.oddByte;
}

}  // namespace morvek
