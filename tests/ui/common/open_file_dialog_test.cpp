#include "ui/common/open_file_dialog.h"

#include <gtest/gtest.h>

#include <string>

namespace morvek {
namespace {

TEST(OpenFileDialog, FilterPairsAreSeparatedByZeroBytesAndEndWithTwo) {
    using namespace std::string_literals;
    EXPECT_EQ(DialogFilter("AV-Files|*.AVI;*.AVS;*.WAV"), "AV-Files\0*.AVI;*.AVS;*.WAV\0\0"s);
    EXPECT_EQ(DialogFilter("A|*.A|B|*.B"), "A\0*.A\0B\0*.B\0\0"s);
    // The choices the filter holds, as both toolkits read them.
    EXPECT_EQ(DialogFilter("A|*.A;;*.B|Dangling"), "A\0*.A;*.B\0\0"s);
    EXPECT_EQ(DialogFilter(""), "\0\0"s);
}

TEST(OpenFileDialog, SelectionIsOnePathOrAFolderWithItsNames) {
    using namespace std::string_literals;
    const struct {
        std::string buffer;
        std::vector<std::string> files;
    } cases[] = {
        {"C:\\films\\one.avi\0\0"s, {"C:\\films\\one.avi"}},
        {"C:\\films\0one.avi\0two.avi\0\0"s, {"C:\\films\\one.avi", "C:\\films\\two.avi"}},
        // A drive's root already ends with its separator.
        {"C:\\\0one.avi\0two.avi\0\0"s, {"C:\\one.avi", "C:\\two.avi"}},
        {"\0\0"s, {}},
        // A buffer filled to its end without the closing zero bytes ends the list there.
        {"C:\\films\0one.avi\0tw"s, {"C:\\films\\one.avi", "C:\\films\\tw"}},
        {""s, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SelectedFiles(c.buffer), c.files) << c.buffer;
        // The same reading of the system's UTF-16 names.
        std::vector<std::wstring> wideFiles;
        for (const std::string& file : c.files) {
            wideFiles.emplace_back(file.begin(), file.end());
        }
        EXPECT_EQ(SelectedFiles(std::wstring(c.buffer.begin(), c.buffer.end())), wideFiles)
            << c.buffer;
    }
}

}  // namespace
}  // namespace morvek
