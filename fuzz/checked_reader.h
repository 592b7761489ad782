#pragma once

// A ByteReader over fuzz input that fails the target when a parser asks for bytes beyond the data
// or keeps reading without bound.

#include <cstring>
#include <string_view>

#include "base/byte_reader.h"
#include "fuzz_desktop.h"

namespace morvek::fuzz {

class CheckedReader : public ByteReader {
  public:
    CheckedReader(std::string_view bytes, int maxReads) : bytes_(bytes), maxReads_(maxReads) {}
    uint64_t Size() const override { return bytes_.size(); }
    size_t ReadAt(uint64_t offset, char* out, size_t count) override {
        if (offset > bytes_.size() || count > bytes_.size() - offset) {
            Fail("read past the end of the data");
        }
        if (++reads_ > maxReads_) {
            Fail("unbounded chunk walk");
        }
        std::memcpy(out, bytes_.data() + offset, count);
        return count;
    }

  private:
    std::string_view bytes_;
    int maxReads_;
    int reads_ = 0;
};

}  // namespace morvek::fuzz
