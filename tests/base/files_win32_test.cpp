// The file helpers with the rules of the Windows file functions: dates a DOS date can hold,
// attributes kept, read-only and locked files refused.
#include <windows.h>
// windows.h names its own DeleteFile after the A or W function.
#undef DeleteFile

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/errors.h"
#include "base/file_start.h"
#include "base/files.h"
#include "temp_dir.h"

namespace morvek {
namespace {

using test::ReadAll;
using test::TempDir;

// Gives `path` a time of last change on the given day at noon, UTC.
void SetChangeDate(const std::string& path, WORD year, WORD month, WORD day) {
    // The braces zero every field, so minutes, seconds and milliseconds stay 0.
    // SystemTimeToFileTime ignores the day of the week, so it needs no value.
    SYSTEMTIME date{};
    date.wYear = year;
    date.wMonth = month;
    date.wDay = day;
    date.wHour = 12;
    FILETIME time{};
    // A failing ASSERT leaves only this helper. The calling test records the failure but runs on
    // with the file's old date.
    ASSERT_TRUE(::SystemTimeToFileTime(&date, &time));
    // FILE_WRITE_ATTRIBUTES is all the access SetFileTime needs; the content is not opened for
    // reading or writing.
    const HANDLE file =
        ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The two null pointers leave the times of creation and last access as they are. EXPECT rather
    // than ASSERT lets the handle be closed also after a failure.
    EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &time));
    ::CloseHandle(file);
}

// Counts files and folders alike, without "." and "..", which the iterator leaves out. A temporary
// file left by a save therefore raises the count by one.
size_t EntriesIn(const std::string& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                             std::filesystem::directory_iterator()));
}

// A DOS date keeps the year in seven bits counted from 1980, so the last year it can hold is 1980
// + 127 = 2107.
TEST(FilesWindows, AFileCountsOnlyWithAChangeDateFrom1980To2107) {
    TempDir dir;
    struct Case {
        WORD year, month, day;
        bool exists;
    };
    // A day from either end, so that no time zone moves a date across a limit.
    const Case cases[] = {
        {1979, 12, 30, false}, {1980, 1, 2, true},  {2024, 6, 1, true},
        {2107, 12, 30, true},  {2108, 1, 2, false}, {2500, 1, 1, false},
    };
    // Every round uses the same file name. The date has to be set after the write, because writing
    // sets the time of last change to now.
    for (const Case& c : cases) {
        const std::string path = dir.Write("dated.avi", "x");
        SetChangeDate(path, c.year, c.month, c.day);
        EXPECT_EQ(FileExists(path), c.exists) << c.year;
    }
}

// With a.avi in the folder, a lookup that treated its argument as a search pattern would find a
// match for both "*.avi" and "?.avi". The folder clips.avi shows that the extension does not
// decide what counts as a file.
TEST(FilesWindows, NoFolderOrPatternCountsAsAFile) {
    TempDir dir;
    dir.Write("a.avi", "x");
    dir.MakeDir("clips.avi");
    EXPECT_TRUE(FileExists(dir / "a.avi"));
    EXPECT_TRUE(FileExists(dir / "A.AVI"));  // names match without regard to case
    EXPECT_FALSE(FileExists(dir / "clips.avi"));
    EXPECT_FALSE(FileExists(dir / "*.avi"));
    EXPECT_FALSE(FileExists(dir / "?.avi"));
    EXPECT_FALSE(FileExists(dir / "missing.avi"));
    EXPECT_TRUE(DirectoryExists(dir / "clips.avi"));
    EXPECT_TRUE(DirectoryExists(dir.Path()));
    EXPECT_FALSE(DirectoryExists(dir / "a.avi"));
}

// The folder comes with its closing backslash, so a file name can be appended directly. The last
// check depends on the test program being built as test_base.exe.
TEST(FilesWindows, ExecutableFolderIsTheFolderOfThisProgram) {
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_TRUE(FileExists(folder + "test_base.exe"));
}

TEST(FilesWindows, DeleteFileTakesFilesButNotReadOnlyOnesOrFolders) {
    TempDir dir;
    const std::string wav = dir.Write("talk.WAV", "RIFF");
    const std::string readOnly = dir.Write("keep.WAV", "RIFF");
    // Windows refuses to delete a file with this attribute. It is taken off at the end of the
    // test, before the temporary folder goes.
    ASSERT_TRUE(::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string folder = dir.MakeDir("folder.WAV");

    EXPECT_TRUE(DeleteFile(wav));
    EXPECT_FALSE(test::Exists(wav));
    // The file is already gone, and a missing file gives false, not an exception.
    EXPECT_FALSE(DeleteFile(wav));
    EXPECT_FALSE(DeleteFile(readOnly));
    EXPECT_FALSE(DeleteFile(folder));
    EXPECT_FALSE(DeleteFile(""));
    EXPECT_TRUE(test::Exists(readOnly));
    EXPECT_TRUE(test::Exists(folder));
    ::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WriteFileSafelyWindows, ReplacesTheFileAndKeepsItsAttributes) {
    TempDir dir;
    const std::string path = dir.Write("Morvek.ini", "old");
    // Windows sets the archive attribute on new files by itself, but not the hidden one. The
    // hidden bit is thus the one that would be lost if a new file simply took the old one's place.
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), kept));

    WriteFileSafely(path, "new");

    EXPECT_EQ(ReadAll(path), "new");
    // The mask lets three bits through: the two kept ones must be set and the temporary one clear.
    // Other attributes the file system may add do not matter.
    EXPECT_EQ(::GetFileAttributesA(path.c_str()) & (kept | FILE_ATTRIBUTE_TEMPORARY), kept);
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);  // no temporary file left behind

    WriteFileSafely(dir / "new.avs", "fresh");
    EXPECT_EQ(ReadAll(dir / "new.avs"), "fresh");
    EXPECT_EQ(::GetFileAttributesA((dir / "new.avs").c_str()) & FILE_ATTRIBUTE_TEMPORARY, 0u);
}

TEST(WriteFileSafelyWindows, SavesUnderTheLongestPathTheAFunctionsTake) {
    TempDir dir;
    // MAX_PATH counts the closing NUL; the temporary file's name is shorter than the target's.
    const std::string path = dir.Path() + std::string(MAX_PATH - 1 - dir.Path().size(), 'n');
    // The path is MAX_PATH - 1 = 259 characters long whatever the folder's length; a folder path
    // of 40 gives a name part of 219. The first save makes the file and the second replaces it, so
    // both ways are tried at the limit.
    WriteFileSafely(path, "new");
    WriteFileSafely(path, "replaced");
    EXPECT_EQ(ReadAll(path), "replaced");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(WriteFileSafelyWindows, RefusedFilesStayWholeAndTheErrorNamesThePath) {
    TempDir dir;
    const std::string readOnly = dir.Write("ro.avs", "old");
    ASSERT_TRUE(::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string locked = dir.Write("locked.avs", "old");
    // Another program has the file open and lets nobody else write it.
    const HANDLE holder = ::CreateFileA(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
    // The handle must really be open, or the locked case below would test an ordinary file.
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    dir.MakeDir("folder.avs");

    // The cases are a read-only file, a file held open, a folder in the file's place, a parent
    // folder that does not exist and a character Windows does not allow in names.
    for (const std::string& path :
         {readOnly, locked, dir / "folder.avs", dir / "missing\\s.avs", dir / "bad|name.avs"}) {
        try {
            WriteFileSafely(path, "new");
            ADD_FAILURE() << "no error for " << path;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    ::CloseHandle(holder);
    EXPECT_EQ(ReadAll(readOnly), "old");
    EXPECT_EQ(ReadAll(locked), "old");
    // The three entries are ro.avs, locked.avs and folder.avs. A temporary file left by one of the
    // refused saves would be a fourth.
    EXPECT_EQ(EntriesIn(dir.Path()), 3u);
    ::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A file of `size` bytes whose content the file system need not store; false where it cannot be
// made (no sparse files, not that much space).
bool SparseFile(const std::string& path, std::uint64_t size) {
    // CREATE_ALWAYS empties a file that is already there, so a caller may use one path for several
    // sizes in turn.
    const HANDLE file =
        ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    // DeviceIoControl needs this variable because no OVERLAPPED is passed. Its result is not
    // looked at: without the sparse flag the steps below still decide whether the size can be had.
    DWORD returned = 0;
    ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    // SetEndOfFile puts the end where the file pointer stands, so the pointer has to move first;
    // && keeps that order and skips the second step when the first fails.
    const bool made = ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
    ::CloseHandle(file);
    return made;
}

// The 64-bit type matters in 32-bit programs, where 4 * kGiB = 4294967296 would not fit into
// size_t.
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// The size is 4 GiB + 10, whose low 32 bits are just 10. Code that cut the size to 32 bits would
// return 10 bytes instead of the 100 asked for.
TEST(FilesWindows, TheStartOfAFileOfFourGiBOrMoreIsReadUpToTheLimit) {
    TempDir dir;
    const std::string path = dir / "large.avi";
    if (!SparseFile(path, 4 * kGiB + 10)) {
        GTEST_SKIP() << "This file system holds no sparse file of 4 GiB at " << path;
    }
    const auto start = ReadFileStart(path, 100);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->size(), 100u);
}

// The two sizes fail for different reasons in a 32-bit program: 3 GiB fits into size_t but is more
// than a buffer can hold, while 4 GiB + 10 cut to 32 bits would look like a file of 10 bytes.
TEST(FilesWindows, AFileTooLargeToHoldInMemoryFailsWithAFileError) {
    if (sizeof(void*) == 8) {
        GTEST_SKIP() << "A 64-bit program holds these files; reading gigabytes is not done here";
    }
    TempDir dir;
    for (const std::uint64_t size : {3 * kGiB, 4 * kGiB + 10}) {
        SCOPED_TRACE(size);
        const std::string path = dir / "large.avi";
        if (!SparseFile(path, size)) {
            // The skip leaves the whole test, so a size that cannot be made also ends the loop.
            GTEST_SKIP() << "This file system holds no sparse file of " << size << " bytes";
        }
        try {
            ReadFileBytes(path);
            ADD_FAILURE() << "read " << size << " bytes";
        } catch (const FileError& error) {
            // The error carries the path as a value of its own and also in its text, in front of
            // the reason.
            EXPECT_EQ(error.Path(), path);
            EXPECT_NE(std::string(error.what()).find(path + ": the file is too large"),
                      std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
}  // namespace morvek
