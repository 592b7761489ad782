/*
 * Runs a table of script texts through ScriptEndStatement, which names the statement that ends a
 * script, or gives nothing when the script runs on to its last line. Most cases hide a return or
 * an end marker in comments, strings, functions or longer words, or put such text after a real
 * one.
 */
#include "script/script_end.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace morvek {
namespace {

TEST(ScriptEndStatement, FindsALastStatementThatReturnsOrAnEndOfTheScript) {
    struct Case {
        const char* name;
        std::string script;
        std::optional<std::string> end;
    };
    // The expected name has one fixed spelling, whatever the script uses: Return(c) gives "return"
    // and __end__ gives "__END__". A return counts when no further statement follows it, as
    // Trim(0,9) does in one case; the end marker counts even with text after it.
    const Case cases[] = {
        {"return", "AVISource(\"a.avi\")\r\nreturn last\r\n", "return"},
        {"any case, parenthesis", "c = AVISource(\"a.avi\")\r\nReturn(c)", "return"},
        {"indented, comments and blank lines after",
         "c = Version()\r\n  return c # done\r\n\r\n# the end\r\n/* old:\r\nTrim(0,9)\r\n*/\r\n"
         "[* a [* nested *] note\r\nTrim(0,9) *]\r\n",
         "return"},
        {"continued onto the next line", "return AVISource(\"a.avi\") \\\r\n  .Trim(0, 99)\r\n",
         "return"},
        {"continued from the line before", "return AVISource(\"a.avi\")\r\n\\ .Trim(0, 99)\r\n",
         "return"},
        {"string spanning lines", "return Subtitle(\"\"\"one\r\nTrim(0,9)\"\"\")\r\n", "return"},
        {"string holding a comment mark", "return Subtitle(\"# not a comment\")", "return"},
        {"end marker", "Version()\r\n__END__\r\nnotes", "__END__"},
        {"end marker in any case", "Version()\r\n__end__", "__END__"},

        {"no return", "AVISource(\"a.avi\")\r\nTrim(0,99)\r\n", std::nullopt},
        {"empty", "", std::nullopt},
        {"return before the last statement", "return Version()\r\nTrim(0,9)\r\n", std::nullopt},
        {"return inside a function",
         "function Half(clip c) {\r\n  return c.Trim(0, c.FrameCount / 2)\r\n}\r\n", std::nullopt},
        {"commented out", "Version()\r\n# return last\r\n/* return last */", std::nullopt},
        {"in a string", "Subtitle(\"\r\nreturn\")\r\n", std::nullopt},
        {"in an escaped string", "Subtitle(e\"\\\"\r\nreturn\")\r\n", std::nullopt},
        {"word starting with return", "returned = Version()\r\n", std::nullopt},
        {"end marker in a name", "my__END__ = 1\r\nVersion()", std::nullopt},
        {"end marker in a comment", "Version() # __END__\r\n", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScriptEndStatement(c.script), c.end) << c.name;
    }
}

}  // namespace
}  // namespace morvek
