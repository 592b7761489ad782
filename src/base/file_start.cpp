#include "base/file_start.h"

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
    std::string bytes(limit, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(limit));
    if (file.bad()) {
        return std::nullopt;
    }
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}

}  // namespace morvek
