#pragma once
// The one place where floating-point results become integers. Every conversion in the geometry
// library goes through these so that NaN, infinity and out-of-range values never reach an integer cast.
#include <cstdint>

namespace geometry {

// Truncates toward zero. NaN gives 0; values beyond the 32-bit range saturate at its ends.
int32_t TruncToInt(double v);

// The same for 64-bit results (squared lengths, products of document units and zoom).
int64_t TruncToInt64(double v);

// Saturates a 64-bit intermediate to 32 bits.
int32_t ClampToInt(int64_t v);

// v + 0.5 truncated for v >= 0.5, 0 for -0.5 < v < 0.5, v - 0.5 truncated otherwise.
int32_t RoundHalfAway(double v);

// trunc(v + 0.5) for v >= 0, trunc(v - 0.5) otherwise.
int32_t RoundToInt(double v);

// trunc(v + 0.5): the rounding the point transforms and line crossings use, which rounds negative
// halves up rather than away from zero.
inline int32_t TruncHalfUp(double v) {
    return TruncToInt(v + 0.5);
}

// Integer quotient truncated toward zero; a zero divisor gives 0 instead of a trap.
inline int64_t SafeDiv(int64_t a, int64_t b) {
    if (b == 0) return 0;
    if (b == -1) return -a;  // INT64_MIN / -1 cannot arise from 32-bit inputs
    return a / b;
}

// a x b / c truncated toward zero with a 128-bit product, saturated to 64 bits; 0 when c is 0.
int64_t MulDiv(int64_t a, int64_t b, int64_t c);

}  // namespace geometry
