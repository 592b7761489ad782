/*
 * Tests the file helpers against real files in a temporary folder that each test makes for itself.
 * They cover telling files from folders, reading bytes, the program's own folder, and above all
 * WriteFileSafely, given either a whole string or a producer that feeds a sink. Its failure tests
 * check that the old content survives, and counting the folder's entries shows whether a temporary
 * file stayed behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/errors.h"
#include "base/files.h"
#include "temp_dir.h"

namespace morvek {
namespace {

using test::ReadAll;
using test::TempDir;

// The mask drops the file type and keeps the permission, set-id and sticky bits. If stat fails,
// the zeroed struct makes this return 0 after the failure is recorded.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(Files, ExistsTellsFilesFromFolders) {
    TempDir dir;
    const std::string file = dir.Write("a.avi", "x");
    dir.MakeDir("sub");
    // The link counts as a file because its target is one.
    std::filesystem::create_symlink(file, dir / "link.avi");
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(dir / "link.avi"));
    EXPECT_FALSE(FileExists(dir / "sub"));
    EXPECT_FALSE(FileExists(dir / "missing"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(DirectoryExists(dir / "sub"));
    EXPECT_TRUE(DirectoryExists(dir.Path()));
    EXPECT_FALSE(DirectoryExists(file));
    EXPECT_FALSE(DirectoryExists(""));
}

TEST(WriteFileSafely, ReplacesContentAndKeepsPermissions) {
    TempDir dir;
    const std::string path = dir.Write("s.avs", "old");
    // 0640 differs from the 0644 a new file gets under the common umask 022, so a lost mode would
    // show.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    WriteFileSafely(path, "new");
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(ModeOf(path), 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(WriteFileSafely, ReplacesTheTargetOfALink) {
    TempDir dir;
    const std::string target = dir.Write("real.ini", "old");
    // The relative target is resolved from the link's folder, not from the current one.
    std::filesystem::create_symlink("real.ini", dir / "Morvek.ini");
    WriteFileSafely(dir / "Morvek.ini", "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "Morvek.ini"));
    EXPECT_EQ(ReadAll(target), "new");
}

TEST(WriteFileSafely, FailuresLeaveTheOldFileWholeAndNameThePath) {
    TempDir dir;
    const std::string readOnly = dir.Write("ro.avs", "old");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    dir.MakeDir("folder.avs");

    // A file without write permission, a folder, a path whose parents do not exist, and an empty
    // path.
    const std::string paths[] = {readOnly, dir / "folder.avs", dir / "missing/dir/s.avs", ""};
    for (const auto& path : paths) {
        try {
            WriteFileSafely(path, "new");
            ADD_FAILURE() << "no error for " << path;
        } catch (const FileError& e) {
            // For the empty path this search matches at 0, so there only the throw itself is
            // tested.
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(ReadAll(readOnly), "old");
}

TEST(WriteFileSafely, NewFilesFollowTheUmask) {
    TempDir dir;
    // The umask belongs to the whole process, so it is put back before the check. With 022, 0666
    // becomes 0644.
    const mode_t old = ::umask(022);
    WriteFileSafely(dir / "new.avs", "x");
    ::umask(old);
    EXPECT_EQ(ModeOf(dir / "new.avs"), 0644u);
}

TEST(ReadFileBytes, ReadsBytesAndFailsOnFolders) {
    TempDir dir;
    // The explicit length 6 keeps the bytes after the NUL; without it the string would end after
    // "a".
    const std::string bytes("a\0b\r\n\xff", 6);
    EXPECT_EQ(ReadFileBytes(dir.Write("bin", bytes)), bytes);
    EXPECT_THROW(ReadFileBytes(dir.Path()), FileError);
    EXPECT_THROW(ReadFileBytes(dir / "missing"), FileError);
}

TEST(Files, ExecutableFolderEndsWithASeparator) {
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(DirectoryExists(folder));
}

}  // namespace
}  // namespace morvek

namespace morvek {
namespace {

TEST(WriteFileSafely, PiecesOfAnySizeArriveInOrder) {
    test::TempDir dir;
    std::string expected;
    const std::string big(200000, 'b');
    WriteFileSafely(dir / "out", [&](const ByteSink& sink) {
        // One byte, two large pieces, an empty one and a line end: 270003 bytes in all.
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
                                     // Some output has already been handed over when the producer
                                     // throws.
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
