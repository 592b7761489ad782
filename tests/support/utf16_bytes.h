#pragma once

#include <string>
#include <string_view>

namespace morvek::test {

// UTF-16 code units as the bytes of a file, its byte-order mark first unless told otherwise.
inline std::string Utf16Bytes(std::u16string_view units, bool littleEndian = true,
                              bool mark = true) {
    std::string bytes = !mark ? "" : littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : units) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

}  // namespace morvek::test
