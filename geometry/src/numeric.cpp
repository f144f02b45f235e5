/*
 * Narrows doubles and wide integers by saturating at the limits of the result type. NaN and a zero
 * divisor give 0. The two rounding functions shift by a half and leave the saturation to
 * TruncToInt.
 */
#include "geometry/numeric.h"

#include <cmath>
#include <limits>

namespace geometry {

int32_t TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

int64_t TruncToInt64(double v) {
    if (std::isnan(v)) return 0;
    // As a double this constant is 2^63, one above the int64 maximum, so the comparison catches
    // each value the cast could not hold.
    if (v >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

int32_t ClampToInt(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

int32_t RoundHalfAway(double v) {
    if (v >= 0.5) return TruncToInt(v + 0.5);
    if (v > -0.5) return 0;
    return TruncToInt(v - 0.5);
}

int32_t RoundToInt(double v) {
    return v >= 0 ? TruncToInt(v + 0.5) : TruncToInt(v - 0.5);
}

int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
    __extension__ using Int128 = __int128;
    if (c == 0) return 0;
    // The 128-bit product cannot overflow, so only the quotient needs clamping. Division truncates
    // toward zero: -7 * 1 / 2 gives -3.
    const Int128 q = Int128{a} * b / c;
    if (q > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
    if (q < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(q);
}

}  // namespace geometry
