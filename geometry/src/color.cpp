#include "geometry/color.h"

#include <algorithm>

#include "docmodel/records.h"
#include "geometry/numeric.h"

namespace geometry {
namespace {

COLORREF Pack(int r, int g, int b) {
    auto byte = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    return RGB(byte(r), byte(g), byte(b));
}

int HlsValue(int m1, int m2, int h) {
    if (h > 359)
        h -= 360;
    else if (h < 0)
        h += 360;
    int v;
    if (h < 60)
        v = m1 + (m2 - m1) * h / 60;
    else if (h < 180)
        v = m2;
    else if (h < 240)
        v = m1 + (m2 - m1) * (240 - h) / 60;
    else
        v = m1;
    return std::min(v, 100);
}

struct Channels {
    int r, g, b, mx, mn;
};
Channels Split(COLORREF rgb) {
    int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    return {r, g, b, Max3(r, g, b), Min3(r, g, b)};
}

}  // namespace

void MakeColorEntry(docmodel::ColorEntry& out, uint8_t r, uint8_t g, uint8_t b) {
    out.red = r;
    out.green = g;
    out.blue = b;
    out.fourth = 0;
    out.kind = 0;
    out.marker = 0;
}

void MakeColorRecord(docmodel::ColorEntry& out, uint32_t color) {
    MakeColorEntry(out, GetRValue(color), GetGValue(color), GetBValue(color));
    out.fourth = static_cast<uint8_t>(color >> 24);
}

PackedHls RgbToHls(COLORREF rgb) {
    Channels c = Split(rgb);
    int l = ((c.mx + c.mn) / 2) * 100 / 255;
    PackedHls out{0, static_cast<uint8_t>(l), 0};
    if (c.mx == c.mn) return out;
    int d = c.mx - c.mn;
    out.saturation = static_cast<uint8_t>(l <= 50 ? d * 100 / (c.mx + c.mn) : d * 100 / (510 - c.mx - c.mn));
    double rc = double(c.mx - c.r) / d, gc = double(c.mx - c.g) / d, bc = double(c.mx - c.b) / d;
    double h = c.r == c.mx ? bc - gc : c.g == c.mx ? 2 + rc - bc : 4 + gc - rc;
    h *= 60;
    if (h < 0) h += 360;
    out.hue = static_cast<uint16_t>(TruncToInt(h));
    return out;
}

PackedHsv RgbToHsv(COLORREF rgb) {
    Channels c = Split(rgb);
    PackedHsv out{0, 0, static_cast<uint8_t>(c.mx * 100 / 255)};
    if (c.mx == 0) return out;
    int s = (c.mx - c.mn) * 100 / c.mx;
    out.saturation = static_cast<uint8_t>(s);
    if (s == 0) return out;
    int d = c.mx - c.mn;
    double rc = double(c.mx - c.r) / d, gc = double(c.mx - c.g) / d, bc = double(c.mx - c.b) / d;
    int h = c.r == c.mx   ? TruncToInt((bc - gc) * 60)
            : c.g == c.mx ? 120 + TruncToInt((rc - bc) * 60)
                          : 240 + TruncToInt((gc - rc) * 60);
    if (h < 0) h += 360;
    out.hue = static_cast<uint16_t>(h);
    return out;
}

COLORREF HlsToRgb(const PackedHls& hls) {
    int h = hls.hue, l = hls.lightness, s = hls.saturation;
    if (h > 359) h -= 360;
    int m2 = l > 50 ? l + s - l * s / 100 : l * (s + 100) / 100;
    int m1 = 2 * l - m2;
    if (s == 0) return Pack(l * 255 / 100, l * 255 / 100, l * 255 / 100);
    return Pack(HlsValue(m1, m2, h + 120) * 255 / 100, HlsValue(m1, m2, h) * 255 / 100,
                HlsValue(m1, m2, h - 120) * 255 / 100);
}

COLORREF HsvToRgb(int hueIn, int saturation, int valueIn) {
    // 64-bit steps: out-of-range inputs must not overflow before the channels are limited.
    const int64_t s = saturation, value = valueIn;
    auto channel = [](int64_t percent) {
        return static_cast<int>(std::clamp<int64_t>(percent * 255 / 100, -1, 256));
    };
    if (s == 0) return Pack(channel(value), channel(value), channel(value));
    int64_t hue = hueIn;
    if (hue > 359)
        hue -= 360;
    else if (hue < 0)
        hue += 360;
    const int64_t i = hue / 60, f = hue % 60;
    const int v = channel(value);
    const int p = channel((100 - s) * value / 100);
    const int q = channel((100 - s * f / 60) * value / 100);
    const int t = channel((100 - (60 - f) * s / 60) * value / 100);
    switch (i) {
        case 0:
            return Pack(v, t, p);
        case 1:
            return Pack(q, v, p);
        case 2:
            return Pack(p, v, t);
        case 3:
            return Pack(p, q, v);
        case 4:
            return Pack(t, p, v);
        case 5:
            return Pack(v, p, q);
        default:
            return 0;
    }
}

COLORREF GetShadeTintColor(COLORREF rgb, int position, int scale) {
    if (scale == 0) return rgb;
    const double d = scale * 0.005;
    const int n = TruncToInt(scale / d);
    const int e = std::min(TruncToInt(position / d), n);
    PackedHsv hsv = RgbToHsv(rgb);
    int v = hsv.value, s = hsv.saturation;
    if (e <= n / 2) {
        v = TruncToInt(double(v) * std::min(e, 100) * 0.01);
    } else {
        int e2 = std::min(e - n / 2, n / 2);
        v = TruncToInt(v + double(100 - v) * e2 * 0.01);
        s = TruncToInt(s - double(e2) * s * 0.01);
    }
    return HsvToRgb(hsv.hue, s, v);
}

}  // namespace geometry
