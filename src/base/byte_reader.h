#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace morvek {

class InputFile;

// Random access to the bytes of a file, so that a parser of a file's header reads only the few
// bytes it needs.
class ByteReader {
  public:
    virtual ~ByteReader() = default;
    virtual uint64_t Size() const = 0;
    // Fills `out` with up to `count` bytes from `offset`; gives how many were read.
    virtual size_t ReadAt(uint64_t offset, char* out, size_t count) = 0;

    // Exactly `count` bytes from `offset`, or false when the data ends before them or cannot be
    // read.
    bool ReadWhole(uint64_t offset, char* out, size_t count) {
        return offset <= Size() && Size() - offset >= count && ReadAt(offset, out, count) == count;
    }
};

// Bytes in memory (the start of a file, or a whole one).
class MemoryReader : public ByteReader {
  public:
    explicit MemoryReader(std::string_view bytes) : bytes_(bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    size_t ReadAt(uint64_t offset, char* out, size_t count) override;

  private:
    std::string_view bytes_;
};

// An open file. A header walk asks for a dozen small pieces near the start: the start is read
// once, and only pieces beyond it are read from the file one by one.
class FileReader : public ByteReader {
  public:
    explicit FileReader(InputFile& file);
    uint64_t Size() const override { return size_; }
    size_t ReadAt(uint64_t offset, char* out, size_t count) override;

  private:
    InputFile& file_;
    uint64_t size_;
    bool headRead_ = false;
    size_t head_ = 0;
    char headBytes_[4096];
};

// Little-endian numbers and four-character codes of RIFF files.
uint16_t Le16(const char* bytes);
uint32_t Le32(const char* bytes);
bool IsFourCc(const char* bytes, const char (&fourCc)[5]);

// The size a RIFF file of the form `form` ("AVI ", "WAVE") gives in its header, or nothing for
// data that does not start with such a header.
std::optional<uint32_t> RiffSize(ByteReader& reader, const char (&form)[5]);

// Where the chunk after the one at `chunkStart` with `size` bytes of data starts: a chunk of odd
// size is followed by one byte of padding.
constexpr uint64_t NextRiffChunk(uint64_t chunkStart, uint32_t size) {
    return chunkStart + 8 + size + (size & 1u);
}

}  // namespace morvek
