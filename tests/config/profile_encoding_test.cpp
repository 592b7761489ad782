// Profile files as editors save them: with a UTF-8 mark, or as UTF-16 in either byte order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "config/profile_file.h"
#include "encoded_files.h"
#include "test_platform.h"
#include "utf16_bytes.h"

namespace morvek {
namespace {

using test::Encoded;
using test::EncodedFiles;
using test::NativeText;
using test::Utf16Bytes;

TEST(ProfileEncoding, FilesWithAMarkAreReadAsTextAndWrittenBackInTheirOwnEncoding) {
    for (const Encoded& file : EncodedFiles()) {
        SCOPED_TRACE(file.label);
        ProfileFile ini(file.before);
        EXPECT_EQ(ini.Encoding(), file.encoding);
        // Read as the system's 8-bit text: UTF-8 on POSIX, the ANSI code page on Windows.
        EXPECT_EQ(ini.Value("common", "VidPath"), NativeText("D:\\Filme\\\xC3\x9C"
                                                             "bersicht\\"));
        const std::string name = NativeText("MP3 \xF0\x9F\x8E\xB5");
        EXPECT_EQ(ini.KeyNames("BeSweet"), std::vector<std::string>{name});
        // A name the ANSI code page cannot hold reads back replaced, and cannot be asked for.
        if (name == "MP3 \xF0\x9F\x8E\xB5") {
            EXPECT_EQ(ini.Value("BeSweet", name), "-lame %in");
        }
        EXPECT_EQ(ini.Bytes(), file.before);

        ini.WriteString("Common", "VidPath", NativeText("E:\\Neu\\\xC3\x84\\"));
        EXPECT_EQ(ini.Bytes(), file.after);
        // A section added to the file comes in its encoding too, and the sections stay single.
        ini.WriteString("Fading", "IOFade", "50");
        const ProfileFile reread(ini.Bytes());
        EXPECT_EQ(reread.Encoding(), file.encoding);
        EXPECT_EQ(reread.Value("Fading", "IOFade"), "50");
        EXPECT_EQ(reread.Value("Common", "VidPath"), NativeText("E:\\Neu\\\xC3\x84\\"));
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
    EXPECT_EQ(ini.Value("A", "k"), NativeText("a\xEF\xBF\xBDz"));
    EXPECT_EQ(ini.Bytes(), file);
    ini.WriteString("A", "j", "2");
    EXPECT_EQ(ini.Bytes(), Utf16Bytes(u"; \xDC01\r\n[A]\r\nk=a\xD800z\r\nj=2\r\n", true) +
                               std::string(1, '\x41'));
}

}  // namespace
}  // namespace morvek
