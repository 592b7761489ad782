/*
 * Checks a list of text lines and the function that splits text into lines. Adding to a list
 * splits at CR LF alone, while SplitLines, like loading a file, also splits at a single LF; saving
 * writes CR LF between lines in either case. Files are written to a temporary folder and read back
 * byte for byte.
 */
#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/text_list.h"
#include "temp_dir.h"

namespace morvek {
namespace {

TEST(TextList, IndexBeyondCountIsEmpty) {
    TextList list;
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list[0], "");
    list.Add("a");
    EXPECT_EQ(list[1], "");
}

// The first text gives two lines, as its lone LF stays inside the second. Adding an empty text
// still adds one empty line, which makes three.
TEST(TextList, AddSplitsAtCrLfOnly) {
    TextList list;
    list.Add("one\r\ntwo\nstill two");
    list.Add("");
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_EQ(list[1], "two\nstill two");
    EXPECT_EQ(list[2], "");
    EXPECT_EQ(list.Text(), "one\r\ntwo\nstill two\r\n\r\n");
}

TEST(TextList, LongLinesComeBackWhole) {
    TextList list;
    const std::string line(10000, 'x');
    list.Add(line);
    EXPECT_EQ(list[0], line);
}

TEST(TextList, AppendSplitsLikeAdd) {
    TextList list;
    list.Append("one\r\ntwo\nstill two");
    list.Append("");
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"one", "two\nstill two", ""}));
}

// A break ends a line and does not begin another, so "a\r\n" is one line and "\r\n" is one empty
// line. A CR without LF stays in its line.
TEST(SplitLines, CrLfOrLfAndAnUnterminatedLastLine) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"a\rb\n", {"a\rb"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
    }
}

// The list remembers that the loaded text had no final break, and the line added later does not
// get one either. The lone LF of the file comes back as CR LF.
TEST(TextList, FileWithoutFinalBreakStaysThatWayAfterAdding) {
    test::TempDir dir;
    const std::string path = dir.Write("s.avs", "AVISource(\"a.avi\")\nTrim(0,9)");
    TextList list;
    list.LoadFromFile(path);
    EXPECT_EQ(list.Count(), 2u);
    list.Add("FadeOut(5)");
    list.SaveToFile(path);
    EXPECT_EQ(test::ReadAll(path), "AVISource(\"a.avi\")\r\nTrim(0,9)\r\nFadeOut(5)");
}

TEST(TextList, SavesEveryLineWithCrLf) {
    test::TempDir dir;
    TextList list{"x", "", "y"};
    list.SaveToFile(dir / "out.txt");
    EXPECT_EQ(test::ReadAll(dir / "out.txt"), "x\r\n\r\ny\r\n");
    list.Clear();
    list.SaveToFile(dir / "out.txt");
    EXPECT_EQ(test::ReadAll(dir / "out.txt"), "");
}

TEST(TextList, LoadingAMissingFileFails) {
    test::TempDir dir;
    // The list starts with a line so that a failed load can be seen to leave it as it was.
    TextList list{"kept"};
    EXPECT_THROW(list.LoadFromFile(dir / "missing.avs"), FileError);
    EXPECT_EQ(list[0], "kept");
}

}  // namespace
}  // namespace morvek
