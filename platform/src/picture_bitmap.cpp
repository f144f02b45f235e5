#include "platform/picture_bitmap.h"

#include <algorithm>

namespace platform {

Bitmap ToBitmap(const Picture& picture) {
    if (picture.IsEmpty()) return {};
    const bool alpha = picture.HasAlpha();
    Bitmap out(picture.Width(), picture.Height(), alpha);
    if (out.IsNull()) return out;
    const auto px = picture.Pixels();
    std::vector<uint8_t> bits(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        const uint32_t p = px[i];
        const uint32_t a = alpha ? p >> 24 : 255;
        if (a == 255) {  // opaque: the colours stand as they are
            bits[4 * i] = uint8_t(p);
            bits[4 * i + 1] = uint8_t(p >> 8);
            bits[4 * i + 2] = uint8_t(p >> 16);
            bits[4 * i + 3] = 255;
            continue;
        }
        auto mul = [&](uint32_t c) { return static_cast<uint8_t>((c * a + 127) / 255); };
        bits[4 * i] = mul(p & 0xFF);
        bits[4 * i + 1] = mul((p >> 8) & 0xFF);
        bits[4 * i + 2] = mul((p >> 16) & 0xFF);
        bits[4 * i + 3] = static_cast<uint8_t>(a);
    }
    out.SetBits(bits);
    return out;
}

Picture FromBitmap(const Bitmap& bitmap) {
    if (bitmap.IsNull()) return {};
    const bool alpha = bitmap.HasAlpha();
    Picture out(bitmap.Width(), bitmap.Height(), alpha ? 32 : 24, alpha);
    const std::vector<uint8_t> bits = bitmap.GetBits();
    auto px = out.Pixels();
    for (size_t i = 0; i < px.size(); ++i) {
        const uint32_t a = bits[4 * i + 3];
        if (a == 255) {
            px[i] = 0xFF000000u | (uint32_t{bits[4 * i + 2]} << 16) | (uint32_t{bits[4 * i + 1]} << 8) | bits[4 * i];
            continue;
        }
        auto un = [&](uint32_t c) { return a == 0 ? 0u : std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
        px[i] = (a << 24) | (un(bits[4 * i + 2]) << 16) | (un(bits[4 * i + 1]) << 8) | un(bits[4 * i]);
    }
    return out;
}

}  // namespace platform
