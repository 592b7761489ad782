#include "runner/command_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/errors.h"

namespace morvek {
namespace {

using Args = std::vector<std::string>;

struct SplitCase {
    std::string line;
    Args expected;
};

TEST(SplitCommandLine, FollowsTheRulesTheOutsideProgramsReadTheirLineBy) {
    const std::vector<SplitCase> cases = {
        // The program name: quotes anywhere in it are dropped and keep blanks inside; a blank
        // outside quotes ends it; backslashes are plain characters.
        {R"("C:\Program Files\x.exe" a)", {R"(C:\Program Files\x.exe)", "a"}},
        {R"("C:\dir\" a)", {R"(C:\dir\)", "a"}},
        {R"("a b"c d)", {"a bc", "d"}},
        {R"(prog"x y" z)", {"progx y", "z"}},
        {R"(""prog a)", {"prog", "a"}},
        {R"(prog""x a)", {"progx", "a"}},
        {R"(C:\Program" "Files\prog.exe a)", {R"(C:\Program Files\prog.exe)", "a"}},
        {R"(C:\x\"y" a)", {R"(C:\x\y)", "a"}},
        {R"(C:\x\" a b)", {R"(C:\x\ a b)"}},
        {R"("" a)", {"", "a"}},
        {" a", {"", "a"}},
        {"prog\ta", {"prog", "a"}},
        {R"("unclosed program)", {"unclosed program"}},
        {"", {""}},
        // Only space and tab separate; other bytes, a line break among them, are kept.
        {"p  a\t\tb  ", {"p", "a", "b"}},
        {"p a\nb", {"p", "a\nb"}},
        // Backslashes: literal unless they run into a quote.
        {R"(p a\b\\c d\)", {"p", R"(a\b\\c)", R"(d\)"}},
        {R"(p a\"b)", {"p", R"(a"b)"}},
        {R"(p a\\"b c" d)", {"p", R"(a\b c)", "d"}},
        {R"(p a\\\"b)", {"p", R"(a\"b)"}},
        {R"(p "a\\\\" b)", {"p", R"(a\\)", "b"}},
        // Quotes: "" inside quotes is a quote and stays inside; "" outside is an empty argument.
        {R"(p "a""b c" d)", {"p", R"(a"b c)", "d"}},
        {R"(p "" "")", {"p", "", ""}},
        {R"(p a"b c"d)", {"p", "ab cd"}},
        {R"(p "a b)", {"p", "a b"}},
        {R"(p ")", {"p", ""}},
        {R"(p """)", {"p", R"(")"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitCommandLine(c.line), c.expected) << "line: " << c.line;
    }
}

TEST(QuoteArgument, DoublesBackslashesOnlyWhereTheyMeetAQuote) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(C:\Video\film.mpg)", R"("C:\Video\film.mpg")"},
        {"", R"("")"},
        {"a b", R"("a b")"},
        {R"(C:\dir\)", R"("C:\dir\\")"},
        {R"(a\\)", R"("a\\\\")"},
        {R"(a"b)", R"("a\"b")"},
        {R"(a\"b)", R"("a\\\"b")"},
        {R"(a\\"b)", R"("a\\\\\"b")"},
        {R"(")", R"("\"")"},
    };
    for (const auto& [argument, quoted] : cases) {
        EXPECT_EQ(QuoteArgument(argument), quoted) << "argument: " << argument;
    }
}

// Bytes that matter to the rules come often, any other byte (but NUL) now and then.
std::string RandomText(std::mt19937& random) {
    static const std::string special = "\\\"\\\" \t\\a";
    std::uniform_int_distribution<int> length(0, 12);
    std::uniform_int_distribution<int> pick(0, 3);
    std::uniform_int_distribution<size_t> specialIndex(0, special.size() - 1);
    std::uniform_int_distribution<int> anyByte(1, 255);
    std::string text;
    for (int n = length(random); n > 0; --n) {
        text.push_back(pick(random) == 0 ? static_cast<char>(anyByte(random))
                                         : special[specialIndex(random)]);
    }
    return text;
}

TEST(QuoteArgument, EveryTextComesBackUnchangedAsOneArgument) {
    std::mt19937 random(20240615);
    for (int i = 0; i < 20000; ++i) {
        const std::string text = RandomText(random);
        const Args split = SplitCommandLine("p " + QuoteArgument(text));
        ASSERT_EQ(split, (Args{"p", text})) << "text: " << text;
    }
}

TEST(JoinCommandLine, EveryArgumentListComesBackUnchanged) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> count(0, 5);
    for (int i = 0; i < 5000; ++i) {
        // Any program path without a quote: blanks, tabs and backslashes, a final one included.
        std::string program = RandomText(random);
        std::erase(program, '"');
        Args arguments = {program};
        for (int n = count(random); n > 0; --n) {
            arguments.push_back(RandomText(random));
        }
        ASSERT_EQ(SplitCommandLine(JoinCommandLine(arguments)), arguments)
            << "line: " << JoinCommandLine(arguments);
    }
}

TEST(JoinCommandLine, QuotesTheProgramAndOnlyArgumentsThatNeedIt) {
    EXPECT_EQ(JoinCommandLine({"/opt/m/DGIndex.exe", "-IA=1", "-IF=[/v/a b.mpg]", "", "x\\"}),
              R"("/opt/m/DGIndex.exe" -IA=1 "-IF=[/v/a b.mpg]" "" x\)");
    EXPECT_EQ(JoinCommandLine({R"(C:\Tools\)", "a"}), R"("C:\Tools\" a)");
}

TEST(QuoteProgram, RefusesAPathHoldingAQuote) {
    EXPECT_EQ(QuoteProgram("/opt/a b/x.exe"), R"("/opt/a b/x.exe")");
    EXPECT_THROW(QuoteProgram(R"(/opt/a"b/x.exe)"), UnsafeNameError);
    EXPECT_THROW(JoinCommandLine({R"(/opt/a"b/x.exe)", "a"}), UnsafeNameError);
}

}  // namespace
}  // namespace morvek
