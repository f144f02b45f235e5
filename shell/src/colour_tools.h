#pragma once
// Colour toolkit of the drawn buttons: RGB to packed hue-lightness-saturation and back, lightening
// and greying a colour. Packed form: byte 0 hue (0-255 for 0-360 degrees), byte 1 lightness, byte 2
// saturation.
#include <cstdint>

#include "types/wintypes.h"

namespace shell {

uint32_t RgbToPackedHls(COLORREF colour);
COLORREF PackedHlsToRgb(uint32_t hls);
// One channel 0-255 of hue `hue` (degrees) between p and q.
int HueToRgb(double p, double q, double hue);
// A positive change moves lightness or saturation that percentage of the way to 255, a negative one
// scales it down by it.
COLORREF AdjustColor(COLORREF colour, int lightnessChange, int saturationChange);

}  // namespace shell
