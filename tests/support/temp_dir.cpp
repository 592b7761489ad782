/*
 * Gives a test a scratch folder of its own, plus whole-file reads and writes that throw on
 * failure. The folder's path ends in a separator from the constructor on, so names are joined by
 * plain concatenation once Native has converted their slashes.
 */
#include "temp_dir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/path.h"
#include "test_platform.h"

namespace morvek::test {

namespace fs = std::filesystem;

TempDir::TempDir() : path_(MakeTemporaryFolder() + kPathSeparator) {}

TempDir::~TempDir() {
    // Errors go into this code instead of being thrown, as an exception leaving a destructor would
    // end the test program.
    std::error_code ignored;
    // Read-only files and folders made by a test must not stop the clean-up.
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // A folder gets its permissions before the increment steps into it, so one made unreadable
        // can still be walked.
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
}

std::string Native(std::string_view path) {
    std::string native(path);
    for (char& c : native) {
        if (c == '/') {
            c = kPathSeparator;
        }
    }
    return native;
}

std::string TempDir::Write(std::string_view name, std::string_view content) const {
    const std::string full = *this / name;
    fs::create_directories(fs::path(full).parent_path());
    WriteAll(full, content);
    return full;
}

std::string TempDir::MakeDir(std::string_view name) const {
    const std::string full = *this / name;
    fs::create_directories(full);
    return full;
}

std::string ReadAll(const std::string& path) {
    // Binary mode keeps line ends as stored, so contents compare byte for byte on Windows too.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteAll(const std::string& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

bool Exists(const std::string& path) {
    std::error_code ignored;
    // The status is that of a link itself, so a link whose target is gone still counts as
    // existing.
    return fs::exists(fs::symlink_status(path, ignored));
}

}  // namespace morvek::test
