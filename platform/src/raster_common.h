#pragma once
// Helpers shared by our own TGA and PCX codecs.
#include <cstdint>

#include "platform/image.h"

namespace platform::detail {

// Larger pictures are refused by our own decoders and by resampling (the plugins have a limit of
// their own).
constexpr int64_t kMaxPixels = int64_t{1} << 26;

inline uint32_t Opaque(uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

// The colour-table index or 24-bit colour of pixel x in one bottom-up DIB row.
inline uint32_t DibIndex(const uint8_t* row, int x, int bits) {
    switch (bits) {
        case 1:
            return (row[x >> 3] >> (7 - (x & 7))) & 1u;
        case 4:
            return (x & 1) ? (row[x >> 1] & 0xFu) : (row[x >> 1] >> 4);
        case 8:
            return row[x];
        default:
            return (uint32_t{row[3 * x + 2]} << 16) | (uint32_t{row[3 * x + 1]} << 8) | row[3 * x];
    }
}

inline bool RasterIsWellFormed(const DibRaster& r) {
    if (r.width <= 0 || r.height <= 0 || r.width > 0xFFFF || r.height > 0xFFFF) return false;
    if (r.bitsPerPixel != 1 && r.bitsPerPixel != 4 && r.bitsPerPixel != 8 && r.bitsPerPixel != 24)
        return false;
    if (r.palette.size() > 256) return false;
    return r.rows.size() >= static_cast<size_t>(r.Stride()) * r.height;
}

}  // namespace platform::detail
