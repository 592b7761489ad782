/*
 * Reads bytes by offset from memory or from a file, and decodes the little-endian numbers and
 * four-character codes of RIFF headers. The file reader keeps the start of the file after its
 * first read, so repeated header reads need no further file access.
 */
#include "base/byte_reader.h"

#include <cstring>

#include "base/input_file.h"

namespace morvek {

// The check comes first because copy throws for an offset past the end; a count that reaches too
// far is cut short.
size_t MemoryReader::ReadAt(uint64_t offset, char* out, size_t count) {
    if (offset >= bytes_.size()) {
        return 0;
    }
    return bytes_.copy(out, count, static_cast<size_t>(offset));
}

FileReader::FileReader(InputFile& file) : file_(file), size_(file.Size()) {}

size_t FileReader::ReadAt(uint64_t offset, char* out, size_t count) {
    if (!headRead_) {
        head_ = file_.ReadAt(0, headBytes_, sizeof headBytes_);
        headRead_ = true;
    }
    // Subtracting avoids an overflow in offset + count. With a head of 100 bytes, 20 bytes at
    // offset 90 do not fit in the 10 left, so the file is read.
    if (offset <= head_ && count <= head_ - offset) {
        std::memcpy(out, headBytes_ + offset, count);
        return count;
    }
    return file_.ReadAt(offset, out, count);
}

uint16_t Le16(const char* bytes) {
    // Through a signed char, a byte of 0x80 or more would spread its sign over the higher bits.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

uint32_t Le32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

bool IsFourCc(const char* bytes, const char (&fourCc)[5]) {
    return std::memcmp(bytes, fourCc, 4) == 0;
}

std::optional<uint32_t> RiffSize(ByteReader& reader, const char (&form)[5]) {
    char header[12];
    if (!reader.ReadWhole(0, header, sizeof header) || !IsFourCc(header, "RIFF") ||
        !IsFourCc(header + 8, form)) {
        return std::nullopt;
    }
    return Le32(header + 4);
}

}  // namespace morvek
