// Text to integer against a reference written from the rules alone, by a different method: the
// digits are checked first, then the value is read with std::from_chars into 64 bits.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/text.h"
#include "fuzz_desktop.h"

namespace {

using morvek::fuzz::Fail;

std::optional<int32_t> Reference(std::string_view text) {
    // Only spaces are skipped, and only in front: a tab or a trailing space fails the digit check
    // below.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(first);
    bool negative = false;
    // One sign at most, and before the prefix: "-$10" is -16, while "$-10" and "--1" are refused.
    if (text.starts_with('+') || text.starts_with('-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix)) {
            text.remove_prefix(prefix.size());
            base = 16;
            // Only one prefix is taken off: "$x1" leaves "x1", which the digit check refuses.
            break;
        }
    }
    // The digit check would pass an empty text, and a lone "-" or "0x" would then read as 0.
    if (text.empty()) {
        return std::nullopt;
    }
    const std::string_view allowed =
        base == 16 ? "0123456789abcdefABCDEF" : std::string_view("0123456789");
    if (text.find_first_not_of(allowed) != std::string_view::npos) {
        return std::nullopt;
    }
    // Leading zeros do not count against the width.
    const size_t nonZero = text.find_first_not_of('0');
    text = nonZero == std::string_view::npos ? std::string_view("0") : text.substr(nonZero);
    // Ten digits hold every 32-bit value in either base, and even FFFFFFFFFF or 9999999999 fits in
    // 64 bits, so from_chars cannot overflow and its result needs no check.
    if (text.size() > 10) {
        return std::nullopt;
    }
    uint64_t magnitude = 0;
    std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (base == 16) {
        if (magnitude > 0xFFFFFFFFull) {
            return std::nullopt;
        }
        // Hex digits are taken as a 32-bit two's complement pattern: $FFFFFFFF becomes 4294967295
        // - 4294967296 = -1, and -$FFFFFFFF becomes 1.
        const int64_t bits =
            static_cast<int64_t>(magnitude) - (magnitude > 0x7FFFFFFFull ? 1ll << 32 : 0);
        const int64_t value = negative ? -bits : bits;
        // Negating $80000000 gives 2147483648, which the casts bring back to INT32_MIN.
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
    }
    const int64_t value =
        negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    // The sign is applied in 64 bits before this test, so "-2147483648" passes and "2147483648"
    // does not.
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<int32_t> expected = Reference(text);
    std::optional<int32_t> got;
    try {
        got = morvek::StrToInt(text);
    } catch (const morvek::ConversionError& error) {
        // what() is a C string, so the text shows up to its first NUL.
        if (std::string_view(error.what()).find(text.substr(0, text.find('\0'))) ==
            std::string_view::npos) {
            Fail("the conversion error names the text", std::string(text));
        }
    }
    // got stays empty when StrToInt threw, so this compares refusals as well as values.
    if (got != expected) {
        Fail("StrToInt agrees with the reference", std::string(text));
    }
    if (morvek::StrToIntDef(text, 12345) != expected.value_or(12345)) {
        Fail("StrToIntDef agrees with StrToInt", std::string(text));
    }
    // Any four bytes make an int32_t, so negative and extreme values are reached too; memcpy is
    // used because data need not be aligned.
    if (size >= 4) {
        int32_t value;
        std::memcpy(&value, data, sizeof value);
        if (morvek::StrToInt(morvek::IntToStr(value)) != value) {
            Fail("IntToStr reads back", std::to_string(value));
        }
    }
    return 0;
}
