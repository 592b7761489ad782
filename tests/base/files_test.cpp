#include <gtest/gtest.h>

#include <filesystem>

#include "base/errors.h"
#include "base/files.h"
#include "base/path.h"
#include "temp_dir.h"

namespace morvek {
namespace {

using test::ReadAll;
using test::TempDir;

TEST(ReadFileBytes, ReadsBytesAndFailsOnFolders) {
    TempDir dir;
    const std::string bytes("a\0b\r\n\xff", 6);
    EXPECT_EQ(ReadFileBytes(dir.Write("bin", bytes)), bytes);
    EXPECT_THROW(ReadFileBytes(dir.Path()), FileError);
    EXPECT_THROW(ReadFileBytes(dir / "missing"), FileError);
}

TEST(Files, ExecutableFolderEndsWithASeparator) {
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), kPathSeparator);
    EXPECT_TRUE(DirectoryExists(folder));
}

TEST(WriteFileSafely, PiecesOfAnySizeArriveInOrder) {
    test::TempDir dir;
    std::string expected;
    const std::string big(200000, 'b');
    WriteFileSafely(dir / "out", [&](const ByteSink& sink) {
        for (const std::string& piece :
             {std::string("a"), big, std::string(70000, 'c'), std::string(), std::string("\r\n")}) {
            sink(piece);
            expected += piece;
        }
    });
    EXPECT_EQ(test::ReadAll(dir / "out"), expected);
}

TEST(WriteFileSafely, AProducerThatFailsLeavesTheOldFileAndNoTemporaryOne) {
    test::TempDir dir;
    const std::string path = dir.Write("s.avs", "old");
    EXPECT_THROW(WriteFileSafely(path,
                                 [](const ByteSink& sink) {
                                     sink("half");
                                     throw Error("stop");
                                 }),
                 Error);
    EXPECT_EQ(test::ReadAll(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace morvek
