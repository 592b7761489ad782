#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace morvek {

struct FrameSize {
    int32_t Width = 0;
    int32_t Height = 0;
    friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

// The frame width and height that an AVI file's main header reports; nothing for anything that
// is not a complete AVI main header. Reads the header only.
std::optional<FrameSize> ProbeAviFrameSize(const std::string& path);

}  // namespace morvek
