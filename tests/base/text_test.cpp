/*
 * Checks the small text helpers: replacing, reading integers, changing and comparing case, and
 * splitting. Each test gives fixed inputs with their exact results, many of them at the edge of
 * what is accepted, such as the limits of 32 bits or bytes beyond ASCII.
 */
#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/text.h"

namespace morvek {
namespace {

// In "aaa" the first two letters become "b" and the search goes on after them, which leaves "ba".
// Text just put in is not searched again, or replacing "%in" by "%in%in" would not end. An empty
// search text changes nothing.
TEST(ReplaceAll, ReplacesLeftToRightWithoutOverlap) {
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(ReplaceAll("x%inx%in", "%in", "%in%in"), "x%in%inx%in%in");
    EXPECT_EQ(ReplaceAll("abc", "", "z"), "abc");
    EXPECT_EQ(ReplaceAll("1,2,3", ",", ":"), "1:2:3");
    EXPECT_EQ(ReplaceAll("Abc", "a", "z"), "Abc");
}

TEST(StrToInt, AcceptsExactlyTheDocumentedForms) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Hexadecimal digits fill the 32 bits directly, so $FFFFFFFF is -1 and 0x80000000 the smallest
    // value. Decimal numbers must lie within the signed range.
    const Case accepted[] = {
        {"0", 0},
        {"007", 7},
        {"  42", 42},
        {"-66", -66},
        {"+5", 5},
        {"$1F", 31},
        {"x10", 16},
        {"X10", 16},
        {"0x2", 2},
        {"0X2a", 42},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$FFFFFFFF", -1},
        {"0x80000000", INT32_MIN},
    };
    for (const auto& c : accepted) {
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    }
    // Blanks may lead but not follow, and a tab is not a blank. $100000000 needs 33 bits.
    const char* rejected[] = {"",    " ",   "\t1", "1 ",   "2147483648", "-2147483649",
                              "$",   "0x",  "+",   "1.5",  "abc",        "$100000000",
                              "--1", "- 1", "12a", "0x1g", "1,000"};
    for (const char* text : rejected) {
        EXPECT_THROW(StrToInt(text), ConversionError) << text;
    }
}

TEST(StrToInt, ErrorNamesTheText) {
    try {
        StrToInt("7 ms");
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'7 ms' ist kein gültiger Integerwert");
    }
}

TEST(UpperCase, AsciiTouchesOnlyAToZ) {
    EXPECT_EQ(AsciiUpperCase("film.mpg \xc3\xa4"), "FILM.MPG \xc3\xa4");
    EXPECT_EQ(AnsiUpperCase("talk.wav"), "TALK.WAV");
    // Bytes that do not decode are kept.
    EXPECT_EQ(AnsiUpperCase("a\xff"
                            "b"),
              "A\xff"
              "B");
}

// "[" is 0x5B and "{" is 0x7B, apart by 0x20 just like "A" and "a". A comparison that merely
// ignored that bit would take them for equal.
TEST(EqualsIgnoringAsciiCase, FoldsOnlyTheLettersAToZ) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"BeSweet", "BESWEET", true},
        {"__end__", "__END__", true},
        {"", "", true},
        {"mpa", "mpa ", false},
        {"mpa", "MPB", false},
        // Neighbours of the letters differ by the same bit as lower and upper case do.
        {"[", "{", false},
        {"@", "`", false},
        {"^_", "~\x7f", false},
        // Other letters keep their case: ä and Ä in UTF-8.
        {"\xc3\xa4", "\xc3\x84", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        // The same pair the other way round, as the order must not matter.
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

TEST(Split, KeepsEveryPieceEmptyOnesIncluded) {
    using Pieces = std::vector<std::string_view>;
    // There is one piece more than there are separators: " a " has two blanks and gives three
    // pieces, and an empty text gives one empty piece.
    const std::pair<const char*, Pieces> cases[] = {
        {"clip 5 25 1", {"clip", "5", "25", "1"}},
        {"a  b", {"a", "", "b"}},
        {" a ", {"", "a", ""}},
        {"", {""}},
    };
    for (const auto& [text, pieces] : cases) {
        EXPECT_EQ(Split(text, ' '), pieces) << text;
    }
}

}  // namespace
}  // namespace morvek
