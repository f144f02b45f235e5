/*
 * Converts between pictures, which hold straight alpha, and drawing surfaces, which hold it
 * premultiplied. Both directions go row by row, since a surface's rows have their own stride, and
 * pass opaque pixels through unchanged. Translucent pixels are rounded to 8 bits on the way, so a
 * round trip can shift a colour slightly.
 */
#include "platform/picture_bitmap.h"

#include <algorithm>

#include "platform/src/qtbridge.h"

namespace platform {

Bitmap ToBitmap(const Picture& picture) {
    if (picture.IsEmpty()) return {};
    const bool alpha = picture.HasAlpha();
    Bitmap out(picture.Width(), picture.Height(), alpha);
    // A bitmap that came out null is returned before its pixels are touched.
    if (out.IsNull()) return out;
    const auto px = picture.Pixels();
    QImage& im = out.Impl()->Pixels();
    const int w = picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        const uint32_t* src = px.data() + size_t(y) * w;
        auto* dst = reinterpret_cast<QRgb*>(im.scanLine(y));
        if (!alpha) {  // a loop without branches, which the compiler vectorises
            // The alpha byte is forced to 255, because a picture without alpha may carry anything
            // there, such as the zeros of a new one.
            for (int x = 0; x < w; ++x) dst[x] = src[x] | 0xFF000000u;
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const uint32_t p = src[x];
            const uint32_t a = alpha ? p >> 24 : 255;
            if (a == 255) {  // opaque: the colours stand as they are
                dst[x] = p | 0xFF000000u;
                continue;
            }
            // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives (25600 + 127)
            // / 255 = 100.
            auto mul = [&](uint32_t c) { return (c * a + 127) / 255; };
            dst[x] = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
        }
    }
    return out;
}

Picture FromBitmap(const Bitmap& bitmap) {
    if (bitmap.IsNull()) return {};
    const bool alpha = bitmap.HasAlpha();
    // Read from the surface's rows: opaque pixels are ARGB as they stand.
    const QImage& im = bitmap.Impl()->Pixels();
    const int w = im.width(), h = im.height();
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(im.constScanLine(y));
        uint32_t* dst = px.data() + size_t(y) * w;
        if (!alpha) {
            for (int x = 0; x < w; ++x) dst[x] = src[x] | 0xFF000000u;
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const uint32_t p = src[x];
            const uint32_t a = p >> 24;
            if (a == 255) {
                dst[x] = p;
                continue;
            }
            // Undoes the premultiplying: 100 at alpha 128 gives (25500 + 64) / 128 = 199, one less
            // than the 200 it may have come from. Alpha 0 has lost its colour and would divide by
            // zero, so it yields 0; a colour above its alpha would exceed a byte and is capped at
            // 255.
            auto un = [&](uint32_t c) { return a == 0 ? 0u : std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            dst[x] = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
        }
    }
    return Picture(w, h, alpha ? 32 : 24, alpha, std::move(px));
}

}  // namespace platform
