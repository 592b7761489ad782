// Where the system's 8-bit text is UTF-8, a Unicode settings file only ever takes UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "config/profile_file.h"
#include "utf16_bytes.h"

namespace morvek {
namespace {

using test::Utf16Bytes;

const std::string kUtf8Mark = "\xEF\xBB\xBF";

using test::Utf16Bytes;

struct Encoded {
    const char* label;
    ProfileEncoding encoding;
    std::string before;  // a file with [Common] on its first line
    std::string after;   // the same after VidPath was set to "E:\Neu\Ä\"
};

std::vector<Encoded> EncodedFiles() {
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
        {"UTF-8 mark", ProfileEncoding::Utf8, kUtf8Mark + utf8Before, kUtf8Mark + utf8After},
        {"UTF-16 LE", ProfileEncoding::Utf16Le, Utf16Bytes(before, true), Utf16Bytes(after, true)},
        {"UTF-16 BE", ProfileEncoding::Utf16Be, Utf16Bytes(before, false),
         Utf16Bytes(after, false)},
    };
}

TEST(ProfileEncoding, AUnicodeFileIsNeverGivenBytesOfAnotherEncoding) {
    for (const Encoded& file : EncodedFiles()) {
        SCOPED_TRACE(file.label);
        for (const char* value : {"D:\\\xDC"
                                  "bersicht\\",
                                  "\xC3", "\xED\xA0\x80", "\xC0\x80"}) {
            ProfileFile ini(file.before);
            try {
                ini.WriteString("Common", "VidPath", value);
                ADD_FAILURE() << "stored " << value;
            } catch (const Error& error) {
                EXPECT_NE(std::string(error.what()).find("Common/VidPath"), std::string::npos)
                    << error.what();
            }
            EXPECT_EQ(ini.Bytes(), file.before);
        }
    }
}

}  // namespace
}  // namespace morvek
