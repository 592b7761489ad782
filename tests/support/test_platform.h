#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace morvek::test {

// The few things the tests do that each system does its own way.

// Why a file that holds no program cannot be started: a file without execute permission on
// POSIX, a file that is not an executable image on Windows.
extern const std::string kNotAProgramReason;

// Makes a fresh folder under the system's temporary folder; gives it without a final separator.
std::string MakeTemporaryFolder();

void SetEnvironment(const std::string& name, const std::string& value);
void UnsetEnvironment(const std::string& name);

// Puts the program `source` at `destination`: as a link where links are at home, as a copy
// elsewhere.
void PlaceProgram(const std::string& source, const std::string& destination);

// The stand-ins record texts in UTF-8 (tests/tools/record.h); this gives them back in the encoding
// the core works in: unchanged on POSIX, in the ANSI code page on Windows.
std::string NativeText(const std::string& utf8);

// A named pipe that nobody ever writes to: a plain read of it would wait forever. Made in
// `folder` where the system keeps pipes among files, else in the system's pipe namespace.
class WriterlessPipe {
  public:
    explicit WriterlessPipe(const std::string& folder);
    ~WriterlessPipe();
    WriterlessPipe(const WriterlessPipe&) = delete;
    WriterlessPipe& operator=(const WriterlessPipe&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    intptr_t handle_ = -1;
};

// Sets an environment variable for this process and its children for as long as it lives, then
// puts back what was there before: the old value, or no variable at all.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) {
            old_ = old;
        }
        SetEnvironment(name_, value);
    }
    ~ScopedEnv() {
        if (old_) {
            SetEnvironment(name_, *old_);
        } else {
            UnsetEnvironment(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace morvek::test
