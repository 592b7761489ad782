// Chosen and dropped names that the code page cannot hold, on Wine's drives, which keep short
// names as Windows' own drives do by default.
#include "ui/win32/ansi_file_names.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "base/wide_text.h"
#include "temp_dir.h"
#include "wide_files.h"

namespace morvek::test {
namespace {

TEST(AnsiFileName, HeldNamesStayOthersTakeTheirShortNamesOrAreRefused) {
    if (::GetACP() != 1252) {
        GTEST_SKIP() << "the names are chosen for code page 1252; this system's is " << ::GetACP();
    }
    TempDir tmp;
    const std::string folder = tmp.Path();
    const std::wstring wideFolder = WideFromSystemText(folder);
    enum Expected { Held, Short, Refused };
    const struct {
        std::wstring name;
        Expected expected;
        std::string kept = "";  // the end of a short name that keeps its long form
    } cases[] = {
        {L"plain.avi", Held},
        // Held, and kept long though a short name exists.
        {L"caf\u00e9 with a long name.avi", Held},
        {L"\u65e5\u672c.avi", Short},
        // The system would write "Ω" as "O" by best fit: a name of no file.
        {L"\u03a9.avi", Short},
        // Only the folder needs its short name; the file keeps its own.
        {L"\u03a9 folder\\inside with a long name.avi", Short, "\\inside with a long name.avi"},
        // No short name: the system finds no such file.
        {L"gone \u65e5\u672c.avi", Refused},
    };
    for (const auto& c : cases) {
        const std::wstring path = wideFolder + c.name;
        if (c.expected != Refused) {
            CopyToWide(std::string(MORVEK_TEST_DATA_DIR) + "avi/pal_720x576.avi", path);
        }
        const std::optional<std::string> name = AnsiFileName(path);
        const std::string shown = SystemTextFromWide(c.name);
        switch (c.expected) {
            case Held:
                EXPECT_EQ(name, folder + shown);
                break;
            case Short:
                ASSERT_TRUE(name.has_value()) << shown;
                EXPECT_TRUE(name->starts_with(folder)) << *name;
                EXPECT_TRUE(name->ends_with(c.kept)) << *name;
                EXPECT_TRUE(OpensSameFile(*name, path)) << *name;
                break;
            case Refused:
                EXPECT_EQ(name, std::nullopt) << shown;
                break;
        }
    }
}

}  // namespace
}  // namespace morvek::test
