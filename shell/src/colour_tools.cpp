#include "shell/src/colour_tools.h"

#include <algorithm>

namespace shell {

uint32_t RgbToPackedHls(COLORREF colour) {
    const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double l = (mx + mn) / 510.0;
    double s = 0, h = 0;
    if (mx != mn) {
        const double d = mx - mn;
        s = l <= 0.5 ? d / (mx + mn) : d / (510.0 - mx - mn);
        const double dr = (mx - r) / d, dg = (mx - g) / d, db = (mx - b) / d;
        if (mx == b)
            h = (4 + dg - dr) * 60;
        else if (mx == g)
            h = (2 + dr - db) * 60;
        else
            h = (6 + db - dg) * 60;
        if (h > 360) h -= 360;
    }
    const auto byte = [](double v) { return uint32_t(std::clamp(int(v), 0, 255)); };
    return byte(h * 255 / 360) | byte(l * 255) << 8 | byte(s * 255) << 16;
}

int HueToRgb(double p, double q, double h) {
    if (h > 360)
        h -= 360;
    else if (h < 0)
        h += 360;
    double v = p;
    if (h < 60)
        v = p + (q - p) * h / 60;
    else if (h < 180)
        v = q;
    else if (h < 240)
        v = p + (q - p) * (240 - h) / 60;
    // The small epsilon keeps a channel that is 1 up to rounding at 255.
    return std::clamp(int(v * 255 + 1e-9), 0, 255);
}

COLORREF PackedHlsToRgb(uint32_t hls) {
    const int hb = hls & 0xFF, lb = (hls >> 8) & 0xFF, sb = (hls >> 16) & 0xFF;
    if (sb == 0) return RGB(uint8_t(lb), uint8_t(lb), uint8_t(lb));
    const double h = hb * 360.0 / 255, l = lb / 255.0, s = sb / 255.0;
    const double q = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    return RGB(uint8_t(HueToRgb(p, q, h + 120)), uint8_t(HueToRgb(p, q, h)), uint8_t(HueToRgb(p, q, h - 120)));
}

COLORREF AdjustColor(COLORREF colour, int lightnessChange, int saturationChange) {
    const uint32_t hls = RgbToPackedHls(colour);
    const auto adjust = [](int x, int change) {
        change = std::clamp(change, -100, 100);
        return change > 0 ? x + (255 - x) * change / 100 : x * (100 + change) / 100;
    };
    const int l = adjust(int((hls >> 8) & 0xFF), lightnessChange);
    const int s = adjust(int((hls >> 16) & 0xFF), saturationChange);
    return PackedHlsToRgb((hls & 0xFF) | uint32_t(l) << 8 | uint32_t(s) << 16);
}

}  // namespace shell
