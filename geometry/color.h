#pragma once
// RGB conversions to and from HLS and HSV in the system's integer steps, and the shade/tint ramp of the
// gradient painters. RGB values are 0x00BBGGRR.
#include <cstdint>

#include "docmodel/fwd.h"
#include "types/wintypes.h"

namespace geometry {

// Packed as the first four bytes of a colour entry: hue 0..359, then two 0..100 percentages.
struct PackedHls {
    uint16_t hue = 0;
    uint8_t lightness = 0;
    uint8_t saturation = 0;
    friend bool operator==(const PackedHls&, const PackedHls&) = default;
};
struct PackedHsv {
    uint16_t hue = 0;
    uint8_t saturation = 0;
    uint8_t value = 0;
    friend bool operator==(const PackedHsv&, const PackedHsv&) = default;
};

// Fill the first six bytes of a colour entry as a direct colour (kind 0); the palette index is left
// as it was. MakeColorRecord keeps the value's fourth byte.
void MakeColorEntry(docmodel::ColorEntry& out, uint8_t r, uint8_t g, uint8_t b);
void MakeColorRecord(docmodel::ColorEntry& out, uint32_t color);

inline int Max3(int a, int b, int c) {
    return a > b ? (a > c ? a : c) : (b > c ? b : c);
}
inline int Min3(int a, int b, int c) {
    return a < b ? (a < c ? a : c) : (b < c ? b : c);
}

PackedHls RgbToHls(COLORREF rgb);
PackedHsv RgbToHsv(COLORREF rgb);
COLORREF HlsToRgb(const PackedHls& hls);
// Channels are limited to 0..255 when the inputs lie outside their percent ranges.
COLORREF HsvToRgb(int hue, int saturation, int value);

// Position along a ramp of `scale` steps: the first half darkens toward black, the second lightens
// toward white. Scale 0 returns the colour unchanged.
COLORREF GetShadeTintColor(COLORREF rgb, int position, int scale);

}  // namespace geometry
