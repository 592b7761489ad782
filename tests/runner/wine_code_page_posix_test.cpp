// Which names a Windows program under Wine reads as they are: those the code page of Wine's
// locale holds.
#include "runner/wine_code_page.h"

#include <gtest/gtest.h>

#include "runner/short_name.h"
#include "test_platform.h"

namespace morvek {
namespace {

TEST(WineCodePage, FollowsTheLanguageOfTheLocale) {
    const struct {
        const char* locale;
        const char* codePage;
    } cases[] = {
        {"C", "CP1252"},
        {"POSIX", "CP1252"},
        {"C.UTF-8", "CP1252"},
        {"en_US.UTF-8", "CP1252"},
        {"de_DE@euro", "CP1252"},
        {"pl_PL.UTF-8", "CP1250"},
        {"ru_RU.KOI8-R", "CP1251"},
        {"el_GR", "CP1253"},
        {"ja_JP.UTF-8", "CP932"},
        {"zh_CN.UTF-8", "CP936"},
        {"zh_TW.UTF-8", "CP950"},
        {"ko_KR.UTF-8", "CP949"},
        {"hi_IN.UTF-8", ""},  // Unicode only under Windows: no code page known, ASCII taken
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WineCodePageOf(c.locale), c.codePage) << c.locale;
    }
}

TEST(WineCodePage, HoldsANameOnlyWhenEveryCharacterIsInIt) {
    const struct {
        const char* codePage;
        const char* text;
        bool held;
    } cases[] = {
        {"", "/home/me/film 1.avi", true},
        {"", "/home/me/café.avi", false},
        {"CP1252", "/home/me/café.avi", true},
        // No nearest character: Windows would give Ω as O, and the program a name that is not
        // the file's.
        {"CP1252", "/home/me/日本 Ω film.avi", false},
        {"CP1252", "/home/me/Łódź.avi", false},
        {"CP1250", "/home/me/Łódź.avi", true},
        {"CP932", "/home/me/日本.avi", true},
        {"CP932", "/home/me/Ω.avi", true},
        {"CP932", "/home/me/Łódź.avi", false},
        // Bytes that are no UTF-8 name no character at all.
        {"CP1252", "/home/me/\xff.avi", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodePageHolds(c.codePage, c.text), c.held) << c.codePage << " " << c.text;
    }
}

TEST(WineCodePage, TheToolsReadWhatTheLocaleInForceHolds) {
    {
        const test::ScopedEnv locale("LC_ALL", "ja_JP.UTF-8");
        EXPECT_TRUE(WindowsProgramsRead("/home/me/日本.avi"));
    }
    const test::ScopedEnv all("LC_ALL", "");
    const test::ScopedEnv type("LC_CTYPE", "pl_PL.UTF-8");
    EXPECT_TRUE(WindowsProgramsRead("/home/me/Łódź.avi"));
    EXPECT_FALSE(WindowsProgramsRead("/home/me/日本.avi"));
}

}  // namespace
}  // namespace morvek
