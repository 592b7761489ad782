#include "config/profile_file.h"

#include <gtest/gtest.h>

#include "base/errors.h"

namespace morvek {
namespace {

using namespace std::string_literals;

TEST(ProfileFile, ReadsValuesByTheProfileRules) {
    struct Case {
        std::string text;
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"[A]\r\nk=v\r\n", "A", "k", "v"},
        {"[A]\r\nk=v", "A", "k", "v"},             // no final line break
        {"[A]\rk=v\rj=w\r", "A", "j", "w"},        // CR only
        {"[A]\nk=v\n\n\n\nj=w\n", "A", "j", "w"},  // LF, blank lines
        {"[a]\r\nKEY=v\r\n", "A", "key", "v"},     // ASCII case
        {"  [  A b  ]  \r\nk=v\r\n", "A b", "k", "v"},
        {"[A]x]\r\nk=v\r\n", "A]x", "k", "v"},       // up to the last ]
        {"[A\r\nk=v\r\n", "A", "k", std::nullopt},   // [ without ] is no header
        {"[B]\r\n[A\r\nk=v\r\n", "B", "k", "v"},     // ... so k stays in B
        {"k=v\r\n[A]\r\n", "A", "k", std::nullopt},  // before the first header
        {"[A]\r\n \t k \t = \t v w \t \r\n", "A", "k", "v w"},
        {"[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
        {"[A]\r\nk=\r\n", "A", "k", ""},
        {"[A]\r\nk\r\n", "A", "k", std::nullopt},  // no =, no key
        {"[A]\r\n  ;k=v\r\n", "A", "k", std::nullopt},
        {"[A]\r\n#k=v\r\n", "A", "#k", "v"},
        {"[A]\r\nk=v ; note\r\n", "A", "k", "v ; note"},
        {"[A]\r\nk=\"C:\\x y\\\"\r\n", "A", "k", "C:\\x y\\"},
        {"[A]\r\nk=  'v'  \r\n", "A", "k", "v"},
        {"[A]\r\nk=\"\"v\"\"\r\n", "A", "k", "\"v\""},  // one pair only
        {"[A]\r\nk=\"v'\r\n", "A", "k", "\"v'"},        // not a matching pair
        {"[A]\r\nk=\"v\" x\r\n", "A", "k", "\"v\" x"},  // not around the whole value
        {"[A]\r\nk=\"\r\n", "A", "k", "\""},
        {"[A]\r\nk=1\r\nK=2\r\n", "A", "k", "1"},                  // first key wins
        {"[A]\r\nj=1\r\n[a]\r\nk=2\r\n", "A", "k", std::nullopt},  // first section only
        {"[A]\r\nk=1\r\n[B]\r\nk=2\r\n", "B", "k", "2"},
        // Vertical tab, form feed and Ctrl+Z are blanks too, around names, values and lines.
        {"[A]\r\nValue=\x1a"
         "7\r\n",
         "A", "Value", "7"},
        {"[A]\r\n\v\fk\x1a=\x1a 7 \v\f\x1a\r\n", "A", "k", "7"},
        {"\x1a[A]\f\r\nk=v\r\n", "A", "k", "v"},
        {"[\vA\x1a]\r\nk=v\r\n", "A", "k", "v"},
        {"[A]\r\n\v;k=v\r\n", "A", "k", std::nullopt},
        {"[A]\r\nk=\x1a\"v \"\x1a\r\n", "A", "k", "v "},
        // A NUL ends a value, and a name; the quotes are found in what is left.
        {"[A]\r\nk=7\0junk\r\n"s, "A", "k", "7"},
        {"[A]\r\nk=\0\r\n"s, "A", "k", ""},
        {"[A]\r\nk='7'\0'\r\n"s, "A", "k", "7"},
        {"[A]\r\nk\0junk=3\r\n"s, "A", "k", "3"},
        {"[A\0junk]\r\nk=3\r\n"s, "A", "k", "3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileFile(c.text).Value(c.section, c.key), c.value) << c.text;
    }
    EXPECT_EQ(ProfileFile("").ReadString("A", "k", "fallback"), "fallback");
}

TEST(ProfileFile, ListsKeyNamesOfTheFirstSectionInFileOrder) {
    const ProfileFile ini(
        "[BeSweet]\r\n"
        "OGG=1\r\n"
        "; MP1=commented out\r\n"
        "junk without equals\r\n"
        "mp3 = 2\r\n"
        "OGG=3\r\n"
        "[Other]\r\n"
        "X=1\r\n"
        "[besweet]\r\n"
        "AC3=4\r\n");
    EXPECT_EQ(ini.KeyNames("BESWEET"), (std::vector<std::string>{"OGG", "mp3", "OGG"}));
    EXPECT_TRUE(ini.KeyNames("Missing").empty());
}

TEST(ProfileFile, ListsEntriesOfTheFirstSectionAsLookupsReadThem) {
    const ProfileFile ini(
        "[BeSweet]\r\n"
        "OGG = \"-ogg %in\" \r\n"
        "; MP1=commented out\r\n"
        "mp3=2\r\n"
        "ogg=second\r\n"
        "[besweet]\r\n"
        "AC3=4\r\n");
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // A name that stands twice, in any case, carries its first line's value, as a lookup gives.
    EXPECT_EQ(ini.Entries("BESWEET"),
              (Entries{{"OGG", "-ogg %in"}, {"mp3", "2"}, {"ogg", "-ogg %in"}}));
    EXPECT_EQ(ini.Value("BeSweet", "ogg"), "-ogg %in");
    EXPECT_TRUE(ini.Entries("Missing").empty());
}

TEST(ProfileFile, KeepsLongValuesAndManyKeyNamesWhole) {
    const std::string longValue(5000, 'v');
    std::string text = "[S]\r\nlong=" + longValue + "\r\n";
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        names.push_back("Profile_" + std::to_string(i));
        text += names.back() + "=x\r\n";
    }
    const ProfileFile ini(text);
    EXPECT_EQ(ini.Value("S", "long"), longValue);
    const auto listed = ini.KeyNames("S");
    ASSERT_EQ(listed.size(), names.size() + 1);
    EXPECT_TRUE(std::equal(names.begin(), names.end(), listed.begin() + 1));
}

TEST(ProfileFile, WritesInPlaceAndAddsWhatIsMissing) {
    struct Case {
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    const Case cases[] = {
        // Replaced where it stands: blanks around the value, other lines and later duplicates stay.
        {"[A]\r\n x = 1  \r\nk=2\r\n", "a", "X", "new", "[A]\r\n x = new  \r\nk=2\r\n"},
        {"[A]\r\nk=1\r\nk=2\r\n[A]\r\nk=3", "A", "k", "9", "[A]\r\nk=9\r\nk=2\r\n[A]\r\nk=3"},
        {"[A]\r\nk=\r\n", "A", "k", "v", "[A]\r\nk=v\r\n"},
        {"[A]\r\nk='old'\r\n", "A", "k", "a\"b", "[A]\r\nk='a\"b'\r\n"},
        // A missing key follows the section's last key line, in the file's own line ends.
        {"[A]\r\nj=1\r\n; note\r\n\r\n[B]\r\n", "A", "k", "v",
         "[A]\r\nj=1\r\nk=v\r\n; note\r\n\r\n[B]\r\n"},
        {"[A]\n\n[B]\n", "A", "k", "v", "[A]\nk=v\n\n[B]\n"},
        {"[A]\rj=1", "A", "k", "v", "[A]\rj=1\rk=v"},
        {"[A]", "A", "k", "v", "[A]\r\nk=v"},
        // A missing section goes at the end.
        {"[B]\nj=1", "A", "k", "v", "[B]\nj=1\n\n[A]\nk=v\n"},
        {"[B]\r\n", "A", "k", "v", "[B]\r\n\r\n[A]\r\nk=v\r\n"},
        {"", "A", "k", "v", "[A]\r\nk=v\r\n"},
        // Values that would not read back as themselves are quoted.
        {"[A]\r\nk=1\r\n", "A", "k", " padded ", "[A]\r\nk=\" padded \"\r\n"},
        {"[A]\r\nk=1\r\n", "A", "k", "'q'", "[A]\r\nk=\"'q'\"\r\n"},
    };
    for (const auto& c : cases) {
        ProfileFile ini(c.before);
        ini.WriteString(c.section, c.key, c.value);
        EXPECT_EQ(ini.Bytes(), c.after) << c.before;
        EXPECT_EQ(ini.Value(c.section, c.key), c.value) << c.before;
    }
}

TEST(ProfileFile, RefusesValuesWithLineBreaks) {
    for (const char* value : {"a\r\nb=c", "a\nb", "a\r"}) {
        ProfileFile ini("[A]\r\nk=1\r\n");
        try {
            ini.WriteString("A", "k", value);
            ADD_FAILURE() << "accepted a line break";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find("A/k"), std::string::npos) << error.what();
        }
        EXPECT_EQ(ini.Bytes(), "[A]\r\nk=1\r\n");
    }
}

}  // namespace
}  // namespace morvek
