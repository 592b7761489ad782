#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace morvek {

// Up to `limit` bytes from the start of a regular file; nothing when the name is no regular file
// or cannot be read. For looking into files that may be large without reading them whole.
std::optional<std::string> ReadFileStart(const std::string& path, size_t limit);

}  // namespace morvek
