#include "script/crop_fit.h"

namespace morvek {

namespace {

int64_t RoundUpToEven(int64_t value) {
    return value + (value & 1);
}

// Rounds toward minus infinity, so a negative value also ends on a multiple.
int64_t RoundDownToMultiple(int64_t value, int64_t multiple) {
    int64_t remainder = value % multiple;
    if (remainder < 0) {
        remainder += multiple;
    }
    return value - remainder;
}

AxisCrop FitYuv(int64_t near, int64_t far, std::optional<int64_t> extent, int64_t multiple) {
    near = RoundUpToEven(near);
    if (!extent) {
        return {near, RoundUpToEven(far), std::nullopt};
    }
    const int64_t kept = RoundDownToMultiple(*extent - near - far, multiple);
    return {near, *extent - near - kept, kept};
}

}  // namespace

AxisCrop FitWidth(int64_t left, int64_t right, std::optional<int64_t> sourceWidth, bool rgb) {
    if (!rgb || !sourceWidth) {
        return FitYuv(left, right, sourceWidth, 4);
    }
    // The remainder keeps the sign of the width: a negative width is left as it is.
    const int64_t surplus = (*sourceWidth - left - right) % 4;
    if (surplus > 0) {
        left += surplus;
    }
    return {left, right, *sourceWidth - left - right};
}

AxisCrop FitHeight(int64_t top, int64_t bottom, std::optional<int64_t> sourceHeight, bool rgb) {
    if (!rgb || !sourceHeight) {
        return FitYuv(top, bottom, sourceHeight, 2);
    }
    return {top, bottom, *sourceHeight - top - bottom};
}

}  // namespace morvek
