// saturatedInt32: a 64-bit value held within the int32 range. Gold and stocks are stored as int32
// and loaded unchanged however large or negative; every sum over them is formed in 64 bits and
// saturates here instead of overflowing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

inline int32_t saturatedInt32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
