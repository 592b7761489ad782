// The safe save where files and folders are as users have them: names as long as the file system
// allows, and folders that may not be written holding files that may.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/files.h"
#include "temp_dir.h"
#include "unprivileged.h"

namespace morvek {
namespace {

using test::ReadAll;
using test::TempDir;

std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

TEST(WriteFileSafely, SavesUnderAnyNameTheFileSystemAccepts) {
    TempDir dir;
    const long longest = ::pathconf(dir.Path().c_str(), _PC_NAME_MAX);
    if (longest < 255) {
        GTEST_SKIP() << "the temporary folder's file system takes names of " << longest
                     << " bytes only";
    }
    for (const size_t length : {240, 247, 248, 250, 254, 255}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        const std::string path = dir / name;
        WriteFileSafely(path, "new");
        EXPECT_EQ(ReadAll(path), "new");
        WriteFileSafely(path, "replaced");
        EXPECT_EQ(ReadAll(path), "replaced");
        EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{name});
        std::filesystem::remove(path);
    }
    // One byte more is the file system's own limit, and the error names the file.
    const std::string tooLong = dir / std::string(256, 'n');
    try {
        WriteFileSafely(tooLong, "new");
        ADD_FAILURE() << "saved a name of 256 bytes";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find(tooLong), std::string::npos) << error.what();
    }
    EXPECT_TRUE(Listing(dir.Path()).empty());
}

// The file's bytes, also where its mode lets no one read it: for that moment its owner may.
std::string ReadAny(const std::string& path) {
    if (::access(path.c_str(), R_OK) == 0) {
        return ReadAll(path);
    }
    const mode_t mode = StatOf(path).st_mode & 07777;
    EXPECT_EQ(::chmod(path.c_str(), mode | 0400), 0);
    const std::string content = ReadAll(path);
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return content;
}

// Runs the save as the unprivileged user; empty when it went through, else the error's text.
std::string SaveAs(const test::UnprivilegedUser& user, const std::string& path,
                   const std::string& content, bool producerFails = false) {
    return user.Run([&] {
        try {
            WriteFileSafely(path, [&](const ByteSink& sink) {
                sink(content.substr(0, content.size() / 2));
                if (producerFails) {
                    throw Error("producer stopped");
                }
                sink(content.substr(content.size() / 2));
            });
        } catch (const Error& error) {
            return std::string(error.what());
        }
        return std::string();
    });
}

TEST(WriteFileSafely, AFolderThatMayNotBeWrittenHasItsWritableFilesWrittenInPlace) {
    const test::UnprivilegedUser user;
    if (!user.Unavailable().empty()) {
        GTEST_SKIP() << user.Unavailable();
    }
    TempDir dir;
    const std::string locked = dir.MakeDir("locked") + "/";
    const std::string old = "[Common]\r\nVidPath=/films/\r\n";
    struct File {
        std::string name;
        mode_t mode;
    };
    for (const File& file : {File{"Morvek.ini", 0640}, File{"write-only.avs", 0200},
                             File{"read-only.avs", 0440}, File{std::string(255, 'n'), 0600}}) {
        const std::string path = dir.Write("locked/" + file.name, old);
        ASSERT_EQ(::chmod(path.c_str(), file.mode), 0);
    }
    std::filesystem::create_symlink("locked/Morvek.ini", dir / "link.ini");
    user.Own(dir.Path());
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    const auto listing = Listing(locked);

    struct Case {
        const char* label;
        std::string path;    // what the save is given
        std::string target;  // the file it must change, or leave whole
        std::string content;
        bool producerFails;
        bool saved;
    };
    const std::string longer = old + "[Fading]\r\nIOFade=" + std::string(100000, '7') + "\r\n";
    const std::string shorter = "[Common]\r\n";
    const std::string longName = locked + std::string(255, 'n');
    const Case cases[] = {
        {"a longer file", locked + "Morvek.ini", locked + "Morvek.ini", longer, false, true},
        {"a shorter file", locked + "Morvek.ini", locked + "Morvek.ini", shorter, false, true},
        {"through a link", dir / "link.ini", locked + "Morvek.ini", longer, false, true},
        {"a file that may not be read", locked + "write-only.avs", locked + "write-only.avs",
         longer, false, true},
        {"a name of 255 bytes", longName, longName, longer, false, true},
        // Failures: the old file whole, the error naming the file.
        {"a producer that fails", locked + "Morvek.ini", locked + "Morvek.ini", longer, true,
         false},
        {"a read-only file", locked + "read-only.avs", locked + "read-only.avs", longer, false,
         false},
        {"a new file", locked + "new.avs", locked + "new.avs", longer, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const bool existed = test::Exists(c.target);
        const std::string before = existed ? ReadAny(c.target) : std::string();
        struct stat st {};
        if (existed) {
            st = StatOf(c.target);
        }

        const std::string error = SaveAs(user, c.path, c.content, c.producerFails);
        ASSERT_EQ(error.rfind("child:", 0), std::string::npos) << error;
        if (c.saved) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(ReadAny(c.target), c.content);
        } else {
            // The producer's own error, or the file error naming the file.
            EXPECT_NE(error.find(c.producerFails ? "producer stopped" : c.path), std::string::npos)
                << error;
            if (existed) {
                EXPECT_EQ(ReadAny(c.target), before);
            }
        }
        // The same file, with its owner and permissions, and no file beside it.
        EXPECT_EQ(Listing(locked), listing);
        if (existed) {
            const struct stat now = StatOf(c.target);
            EXPECT_EQ(now.st_ino, st.st_ino);
            EXPECT_EQ(now.st_mode, st.st_mode);
            EXPECT_EQ(now.st_uid, st.st_uid);
        }
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
}

}  // namespace
}  // namespace morvek
