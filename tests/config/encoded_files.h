#pragma once

// One settings file as editors save it in each Unicode encoding, for the tests of reading and
// writing it in its own encoding.

#include <string>
#include <vector>

#include "config/profile_file.h"
#include "utf16_bytes.h"

namespace morvek::test {

struct Encoded {
    const char* label;
    ProfileEncoding encoding;
    std::string before;  // a file with [Common] on its first line
    std::string after;   // the same after VidPath was set to "E:\Neu\Ä\"
};

inline std::vector<Encoded> EncodedFiles() {
    const std::string utf8Mark = "\xEF\xBB\xBF";
    // The same text in each encoding: a name beyond the first plane, one in Latin-1, and Ä.
    const std::u16string before =
        u"[Common]\r\nVidPath=D:\\Filme\\\u00dcbersicht\\\r\n[BeSweet]\r\nMP3 \U0001F3B5=-lame "
        u"%in\r\n";
    const std::u16string after =
        u"[Common]\r\nVidPath=E:\\Neu\\\u00c4\\\r\n[BeSweet]\r\nMP3 \U0001F3B5=-lame %in\r\n";
    const std::string utf8Before =
        "[Common]\r\nVidPath=D:\\Filme\\\xC3\x9C"
        "bersicht\\\r\n[BeSweet]\r\nMP3 "
        "\xF0\x9F\x8E\xB5=-lame %in\r\n";
    const std::string utf8After =
        "[Common]\r\nVidPath=E:\\Neu\\\xC3\x84\\\r\n[BeSweet]\r\nMP3 \xF0\x9F\x8E\xB5=-lame "
        "%in\r\n";
    return {
        {"UTF-8 mark", ProfileEncoding::Utf8, utf8Mark + utf8Before, utf8Mark + utf8After},
        {"UTF-16 LE", ProfileEncoding::Utf16Le, Utf16Bytes(before, true), Utf16Bytes(after, true)},
        {"UTF-16 BE", ProfileEncoding::Utf16Be, Utf16Bytes(before, false),
         Utf16Bytes(after, false)},
    };
}

}  // namespace morvek::test
