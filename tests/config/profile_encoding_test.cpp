// Profile files as editors save them: with a UTF-8 mark, or as UTF-16 in either byte order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "config/profile_file.h"
#include "utf16_bytes.h"

namespace morvek {
namespace {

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

TEST(ProfileEncoding, FilesWithAMarkAreReadAsTextAndWrittenBackInTheirOwnEncoding) {
    for (const Encoded& file : EncodedFiles()) {
        SCOPED_TRACE(file.label);
        ProfileFile ini(file.before);
        EXPECT_EQ(ini.Encoding(), file.encoding);
        EXPECT_EQ(ini.Value("common", "VidPath"),
                  "D:\\Filme\\\xC3\x9C"
                  "bersicht\\");
        EXPECT_EQ(ini.KeyNames("BeSweet"), std::vector<std::string>{"MP3 \xF0\x9F\x8E\xB5"});
        EXPECT_EQ(ini.Value("BeSweet", "MP3 \xF0\x9F\x8E\xB5"), "-lame %in");
        EXPECT_EQ(ini.Bytes(), file.before);

        ini.WriteString("Common", "VidPath", "E:\\Neu\\\xC3\x84\\");
        EXPECT_EQ(ini.Bytes(), file.after);
        // A section added to the file comes in its encoding too, and the sections stay single.
        ini.WriteString("Fading", "IOFade", "50");
        const ProfileFile reread(ini.Bytes());
        EXPECT_EQ(reread.Encoding(), file.encoding);
        EXPECT_EQ(reread.Value("Fading", "IOFade"), "50");
        EXPECT_EQ(reread.Value("Common", "VidPath"), "E:\\Neu\\\xC3\x84\\");
        EXPECT_EQ(ProfileFile(ini.Bytes()).Bytes(), ini.Bytes());
    }
}

TEST(ProfileEncoding, AFileWithoutAMarkKeepsItsBytes) {
    // Latin-1 bytes and a UTF-16 text without its mark are 8-bit text, read and kept as they are.
    const std::string latin1 =
        "[Common]\r\nVidPath=D:\\\xDC"
        "bersicht\\\r\n";
    ProfileFile ini(latin1);
    EXPECT_EQ(ini.Encoding(), ProfileEncoding::System);
    EXPECT_EQ(ini.Value("Common", "VidPath"),
              "D:\\\xDC"
              "bersicht\\");
    ini.WriteString("Fading", "XFade", "\xFF");
    EXPECT_EQ(ini.Bytes(), latin1 + "\r\n[Fading]\r\nXFade=\xFF\r\n");

    const std::string unmarked = Utf16Bytes(u"[Common]\r\nVidPath=x\r\n", true, false);
    EXPECT_EQ(ProfileFile(unmarked).Encoding(), ProfileEncoding::System);
    EXPECT_EQ(ProfileFile(unmarked).Bytes(), unmarked);
}

TEST(ProfileEncoding, UnitsThatAreNoCharacterAreShownReplacedAndKeptInTheFile) {
    // A lone surrogate in a value, another in a comment, and a last odd byte.
    const std::string file =
        Utf16Bytes(u"; \xDC01\r\n[A]\r\nk=a\xD800z\r\nj=1\r\n", true) + std::string(1, '\x41');
    ProfileFile ini(file);
    EXPECT_EQ(ini.Value("A", "k"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(ini.Bytes(), file);
    ini.WriteString("A", "j", "2");
    EXPECT_EQ(ini.Bytes(), Utf16Bytes(u"; \xDC01\r\n[A]\r\nk=a\xD800z\r\nj=2\r\n", true) +
                               std::string(1, '\x41'));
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
