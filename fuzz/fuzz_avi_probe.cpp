// The AVI frame-size parser over arbitrary bytes. The reader checks that the parser never asks
// for bytes beyond the data and that it reads a bounded number of times whatever the data says.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "checked_reader.h"
#include "fuzz_desktop.h"
#include "script/avi_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    morvek::fuzz::CheckedReader reader(bytes, 1024);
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
