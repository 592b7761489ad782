#include "base/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvek {
namespace {

TEST(Unicode, TellsUtf8ByTheLetter) {
    const struct {
        std::string text;
        bool utf8;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"\xC2\x80\xDF\xBF", true},                  // two bytes, first and last
        {"\xE0\xA0\x80\xEF\xBF\xBF", true},          // three bytes
        {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true},  // four bytes, up to U+10FFFF
        {"\xC0\x80", false},                         // overlong
        {"\xE0\x9F\xBF", false},                     // overlong
        {"\xF0\x8F\xBF\xBF", false},                 // overlong
        {"\xF4\x90\x80\x80", false},                 // beyond U+10FFFF
        {"\xED\xA0\x80", false},                     // a surrogate
        {"\xC3", false},                             // cut short
        {"\x80", false},                             // a stray continuation byte
        {"\xE2\x82x", false},                        // a missing continuation byte
        {"\xFF", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsUtf8(c.text), c.utf8) << testing::PrintToString(c.text);
    }
}

TEST(Unicode, EveryUtf16TextComesBackUnitForUnit) {
    const std::vector<std::u16string> texts = {
        u"",
        u"a\u00e9\u20ac\U0001F3B5\uffff",
        std::u16string{0xD800},          // a high surrogate alone
        std::u16string{u'x', 0xDC00},    // a low one
        std::u16string{0xDBFF, 0xDBFF},  // two high ones
        std::u16string{0xDC00, 0xD800},  // a pair in the wrong order
        std::u16string{0xD83C, 0xDFB5, 0xD83C},
    };
    for (const auto& text : texts) {
        const std::string utf8 = Utf16ToUtf8(text);
        EXPECT_EQ(Utf8ToUtf16(utf8), text) << testing::PrintToString(utf8);
    }
    EXPECT_EQ(Utf16ToUtf8(u"\U0001F3B5"), "\xF0\x9F\x8E\xB5");
    EXPECT_EQ(WithoutLoneSurrogates(Utf16ToUtf8(std::u16string{u'a', 0xD800, u'b'})),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Utf8ToUtf16("\xC3"), std::nullopt);
}

}  // namespace
}  // namespace morvek
