#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace morvek {

// A file opened for reading and closed when it goes out of scope. Opening never waits: a named
// pipe or a device under the name opens at once or fails.
class InputFile {
  public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const;
    // The system's reason for the last failure to open or read, in its own words.
    const std::string& FailureReason() const { return failure_; }

    // A plain file on a disk, not a folder, pipe or device.
    bool IsRegularFile() const;
    uint64_t Size() const;

    // Up to `count` bytes from where the last read ended; 0 at the end, nothing on failure.
    std::optional<size_t> Read(char* out, size_t count);
    // Up to `count` bytes from `offset`, without moving where Read goes on; fewer at the end or
    // on failure.
    size_t ReadAt(uint64_t offset, char* out, size_t count);

  private:
    intptr_t handle_;
    std::string failure_;
};

}  // namespace morvek
