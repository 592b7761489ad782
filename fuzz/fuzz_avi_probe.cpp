// The AVI frame-size parser over arbitrary bytes. The reader checks that the parser never asks
// for bytes beyond the data and that it reads a bounded number of times whatever the data says.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_desktop.h"
#include "script/avi_probe.h"

namespace {

class CheckedReader : public morvek::ByteReader {
  public:
    explicit CheckedReader(std::string_view bytes) : bytes_(bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    size_t ReadAt(uint64_t offset, char* out, size_t count) override {
        if (offset > bytes_.size() || count > bytes_.size() - offset) {
            morvek::fuzz::Fail("read past the end of the data");
        }
        if (++reads > 1024) {
            morvek::fuzz::Fail("unbounded chunk walk");
        }
        std::memcpy(out, bytes_.data() + offset, count);
        return count;
    }
    int reads = 0;

  private:
    std::string_view bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckedReader reader(bytes);
    const auto checked = morvek::ParseAviFrameSize(reader);
    const auto plain = morvek::ParseAviFrameSize(bytes);
    if (checked != plain) {
        morvek::fuzz::Fail("both readers give the same frame size");
    }
    if (plain && (plain->Size.Width < 0 || plain->Size.Height < 0)) {
        morvek::fuzz::Fail("a frame size is never negative");
    }
    if (plain && plain->Frames && !plain->Video) {
        morvek::fuzz::Fail("a frame count comes with the video stream's format");
    }
    return 0;
}
