/*
 * Does through mkdtemp, setenv, symbolic links and mkfifo what the tests need from a POSIX system.
 */
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include "test_platform.h"

namespace morvek::test {

const std::string kNotAProgramReason = "not executable";

std::string MakeTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morvek-test-XXXXXX").string();
    // Replaces the six X in place with a unique ending and creates the folder for its owner only.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    return pattern;
}

void SetEnvironment(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
}

void UnsetEnvironment(const std::string& name) {
    ::unsetenv(name.c_str());
}

void PlaceProgram(const std::string& source, const std::string& destination) {
    std::filesystem::create_symlink(source, destination);
}

std::string NativeText(const std::string& utf8) {
    return utf8;
}

// The name goes straight behind `folder`, which must therefore end in a separator: "/tmp/t/" gives
// "/tmp/t/pipe.avi".
WriterlessPipe::WriterlessPipe(const std::string& folder) : path_(folder + "pipe.avi") {
    if (::mkfifo(path_.c_str(), 0600) != 0) {
        throw std::runtime_error("cannot make a named pipe");
    }
}

// The pipe is left in `folder` and goes when that folder is removed.
WriterlessPipe::~WriterlessPipe() = default;

}  // namespace morvek::test
