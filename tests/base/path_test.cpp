/*
 * Checks how paths are taken apart, changed and judged as plain text, with no file system
 * involved. Most tests walk a table of paths and expected results and pass the style explicitly,
 * so the Windows and the POSIX rules are both checked on whichever platform the tests run. The
 * cases concentrate on the places where the two styles part: drives, shares, roots and the
 * backslash.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/path.h"

namespace morvek {
namespace {

constexpr auto W = PathStyle::Windows;
constexpr auto P = PathStyle::Posix;

TEST(Path, WindowsExamplesAsText) {
    struct Case {
        const char* path;
        const char* ext;
        const char* dir;     // ExtractFilePath
        const char* folder;  // ExtractFileDir
    };
    // At a root the folder keeps its separator: "C:\film.AVS" gives "C:\", since "C:" alone means
    // the current folder of that drive. A dot counts only in the last part, so "my.dir\noext" has
    // no extension.
    const Case cases[] = {
        {"C:\\Video\\film.AVS", ".AVS", "C:\\Video\\", "C:\\Video"},
        {"C:\\film.AVS", ".AVS", "C:\\", "C:\\"},
        {"C:film.x.y", ".y", "C:", "C:"},
        {"D:\\my.dir\\noext", "", "D:\\my.dir\\", "D:\\my.dir"},
        {"\\\\server\\share\\a.avi", ".avi", "\\\\server\\share\\", "\\\\server\\share"},
        {"name", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileExt(c.path, W), c.ext) << c.path;
        EXPECT_EQ(ExtractFilePath(c.path, W), c.dir) << c.path;
        EXPECT_EQ(ExtractFileDir(c.path, W), c.folder) << c.path;
    }
}

// The new extension brings its own dot, and an empty one removes the old. With no extension to
// replace, it is appended, even to an empty path.
TEST(Path, ChangeFileExtReplacesAppendsOrRemoves) {
    EXPECT_EQ(ChangeFileExt("C:\\Video\\film.AVS", "", W), "C:\\Video\\film");
    EXPECT_EQ(ChangeFileExt("C:\\my.dir\\film", ".AVS", W), "C:\\my.dir\\film.AVS");
    EXPECT_EQ(ChangeFileExt("D:\\clips\\talk.avi", ".WAV", W), "D:\\clips\\talk.WAV");
    EXPECT_EQ(ChangeFileExt("", ".AVS", W), ".AVS");
    // On POSIX a backslash is an ordinary character of the name.
    EXPECT_EQ(ChangeFileExt("/v/a.b\\c", ".AVS", P), "/v/a.AVS");
    // The dot belongs to the folder "v.d", so "film" has no extension and gets one appended.
    EXPECT_EQ(ChangeFileExt("/v.d/film", ".AVS", P), "/v.d/film.AVS");
}

TEST(Path, PosixStyle) {
    EXPECT_EQ(ExtractFilePath("/home/u/film.avi", P), "/home/u/");
    EXPECT_EQ(ExtractFileDir("/home/u/film.avi", P), "/home/u");
    // The root keeps its slash; without it the result would be empty and no longer name a folder.
    EXPECT_EQ(ExtractFileDir("/film.avi", P), "/");
    EXPECT_EQ(ExtractFileName("/home/u/film.avi", P), "film.avi");
    EXPECT_EQ(ExtractFileExt("/home/u.v/film", P), "");
    // Neither the drive nor the backslash means anything here, so the whole text is a file name
    // and the folder part is empty.
    EXPECT_EQ(ExtractFilePath("C:\\x\\y", P), "");
}

TEST(Path, NativeRelativeUsesTheNativeSeparator) {
    // Built from the separator of the build, because the call below passes no style and takes the
    // native one.
    const std::string expected = std::string("Plugins") + kPathSeparator + "Decomb.dll";
    EXPECT_EQ(NativeRelative("Plugins\\Decomb.dll"), expected);
    EXPECT_EQ(NativeRelative("\\DGIndex\\DGIndex.exe", P), "/DGIndex/DGIndex.exe");
    EXPECT_EQ(NativeRelative("\\DGIndex\\DGIndex.exe", W), "\\DGIndex\\DGIndex.exe");
}

// On Windows "C:film.mpg" and "\Video\film.mpg" count as absolute although each still depends on a
// current folder or drive. A leading slash does not count there, nor does a backslash or a drive
// on POSIX.
TEST(Path, AbsolutePathsStartAtARootOrADrive) {
    const struct {
        const char* path;
        bool windows;
        bool posix;
    } cases[] = {
        {"C:\\Video\\film.mpg", true, false},
        {"C:film.mpg", true, false},
        {"\\\\server\\share\\a.mpg", true, false},
        {"\\Video\\film.mpg", true, false},
        {"/home/u/film.mpg", false, true},
        {"Video\\film.mpg", false, false},
        {"film.mpg", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsAbsolutePath(c.path, W), c.windows) << c.path;
        EXPECT_EQ(IsAbsolutePath(c.path, P), c.posix) << c.path;
    }
}

// A folder is made from the top down; a root, a drive or a share cannot be made, and trying to
// make a server's name fails where application data is redirected to a share.
TEST(Path, FoldersOnTheWayLeaveOutTheRoot) {
    using Folders = std::vector<std::string>;
    // Each expected entry is a whole path from the start, parents first, so that the folders can
    // be made in the order of the list. A doubled separator adds no empty folder and is kept as
    // written: "C:\a\\b\" gives "C:\a" and "C:\a\\b".
    const struct {
        const char* folder;
        PathStyle style;
        Folders folders;
    } cases[] = {
        {"\\\\server\\share\\a\\b\\", W, {"\\\\server\\share\\a", "\\\\server\\share\\a\\b"}},
        {"\\\\server\\share\\a\\b", W, {"\\\\server\\share\\a", "\\\\server\\share\\a\\b"}},
        {"\\\\server\\share\\", W, {}},
        {"\\\\server\\share", W, {}},
        {"\\\\?\\UNC\\server\\share\\a\\", W, {"\\\\?\\UNC\\server\\share\\a"}},
        {"\\\\?\\unc\\server\\share\\a\\", W, {"\\\\?\\unc\\server\\share\\a"}},
        {"\\\\?\\C:\\Users\\a\\", W, {"\\\\?\\C:\\Users", "\\\\?\\C:\\Users\\a"}},
        {"\\\\.\\C:\\a\\", W, {"\\\\.\\C:\\a"}},
        {"C:\\Users\\Ann\\Morvek\\", W, {"C:\\Users", "C:\\Users\\Ann", "C:\\Users\\Ann\\Morvek"}},
        {"C:\\a\\\\b\\", W, {"C:\\a", "C:\\a\\\\b"}},
        {"C:\\", W, {}},
        {"C:a\\", W, {"C:a"}},
        {"\\a\\b\\", W, {"\\a", "\\a\\b"}},
        {"a\\b\\", W, {"a", "a\\b"}},
        {"", W, {}},
        {"/home/u/.config/morvek/",
         P,
         {"/home", "/home/u", "/home/u/.config", "/home/u/.config/morvek"}},
        {"/", P, {}},
        // On POSIX a backslash is part of a name.
        {"\\\\server\\share/a", P, {"\\\\server\\share", "\\\\server\\share/a"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FoldersOnTheWay(c.folder, c.style), c.folders) << c.folder;
    }
}

}  // namespace
}  // namespace morvek
