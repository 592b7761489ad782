#include "base/file_start.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "base/files.h"

namespace morvek {

std::optional<std::string> ReadFileStart(const std::string& path, size_t limit) {
    // Only regular files: opening a named pipe would wait for a writer.
    if (!FileExists(path)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // A buffer the size of the file when it is smaller than the limit: probes ask for megabytes
    // and mostly get a few kilobytes.
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size < 0 || !file) {
        return std::nullopt;
    }
    // Compared in 64 bits: a 32-bit size_t holds a file of 4 GiB and more only modulo 4 GiB.
    const size_t wanted =
        static_cast<size_t>(std::min<std::uint64_t>(limit, static_cast<std::uint64_t>(size)));
    std::string bytes(wanted, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(wanted));
    if (file.bad()) {
        return std::nullopt;
    }
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}

}  // namespace morvek
