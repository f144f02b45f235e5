#include "render/src/picture_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/picture_bitmap.h"
#include "render/seams.h"

namespace render {

namespace {

using platform::Picture;
using platform::RectF;

RectF ToRectF(const RECT& r) {
    return RectF{float(r.left), float(r.top), float(RectWidth(r)), float(RectHeight(r))};
}

// A copy whose alpha is scaled by the factor, as a colour matrix with the factor at (3, 3) does.
Picture WithAlphaFactor(const Picture& image, float factor) {
    Picture copy = image;
    if (factor >= 1.0f) return copy;
    for (uint32_t& p : copy.Pixels()) {
        const auto a = static_cast<uint32_t>(std::lround((p >> 24) * factor));
        p = (p & 0x00FFFFFFu) | (std::min<uint32_t>(a, 255) << 24);
    }
    copy.SetFormat(32, true);
    return copy;
}

// The graphics state that picture drawing sets for its call and gives back afterwards.
class PictureModes {
  public:
    explicit PictureModes(platform::Graphics& g) : g_(g), antiAlias_(g.AntiAlias()) {
        g_.SetAntiAlias(false);
    }
    ~PictureModes() { g_.SetAntiAlias(antiAlias_); }
    PictureModes(const PictureModes&) = delete;
    PictureModes& operator=(const PictureModes&) = delete;

  private:
    platform::Graphics& g_;
    bool antiAlias_;
};

BOOL Draw(platform::Graphics& g, const Picture& image, const RECT& dst, const RectF& src) {
    const platform::Bitmap surface = platform::ToBitmap(image);
    if (surface.IsNull()) return 0;
    return g.DrawImage(surface, ToRectF(dst), src) == platform::Status::Ok ? 1 : 0;
}

// Texture origins on pixel edges rather than pixel centres, as the half-pixel offset mode places them.
constexpr float kHalfPixel = 0.5f;

int LowByte(int v) {
    return static_cast<int8_t>(v & 0xFF);
}

// The smallest side the own-size rule takes: below it one pixel is no longer a small part of the side.
constexpr int kOwnSizeMinimum = 16;

// The far edge for a side that starts at `from`: the picture's own `size` when the asked extent is
// within a pixel of it, `to` otherwise.
LONG NearEdge(LONG from, LONG to, int size) {
    const int64_t asked = int64_t{to} - from;
    if (size < kOwnSizeMinimum || std::abs(asked - size) > 1) return to;
    return SaturatedInt(int64_t{from} + size);
}

// The largest tile side enlarged: a tile of a few pixels is a pattern whose hard pixels are its design;
// larger tiles are pictures, which a reader may smooth as it enlarges them.
constexpr int kPatternTileSide = 16;
// The most pixels a tile is enlarged to before it is laid.
constexpr int64_t kEnlargedTileMaximum = int64_t{1} << 20;
// The most periods of a tile laid side by side to end on a whole device pixel.
constexpr int kEnlargedTilePeriods = 8;

}  // namespace

Picture EnlargedTile(const Picture& tile, float& scaleX, float& scaleY) {
    const int w = tile.Width(), h = tile.Height();
    if (tile.IsEmpty() || w > kPatternTileSide || h > kPatternTileSide || !(scaleX > 1.0f) || !(scaleY > 1.0f) ||
        !std::isfinite(scaleX) || !std::isfinite(scaleY))
        return tile;
    // A few periods side by side when that makes a whole number of device pixels: each device pixel
    // then takes exactly one tile pixel.
    const auto offWhole = [](double v) { return std::abs(v - std::round(v)); };
    const auto fits = [&](int k) { return double(k) * w * scaleX * double(k) * h * scaleY <= double(kEnlargedTileMaximum); };
    if (!fits(1)) return tile;
    int periods = 1;
    for (int k = 1; k <= kEnlargedTilePeriods && fits(k); ++k)
        if (offWhole(double(k) * w * scaleX) < 0.01 && offWhole(double(k) * h * scaleY) < 0.01) {
            periods = k;
            break;
        }
    const double wideX = double(periods) * w * scaleX, wideY = double(periods) * h * scaleY;
    const int outW = std::max(1, static_cast<int>(std::lround(wideX)));
    const int outH = std::max(1, static_cast<int>(std::lround(wideY)));
    const double perX = double(periods) * w / outW, perY = double(periods) * h / outH;
    std::vector<uint32_t> pixels(size_t(outW) * size_t(outH));
    for (int y = 0; y < outH; ++y) {
        const int from = static_cast<int>((double(y) + 0.5) * perY) % h;
        for (int x = 0; x < outW; ++x)
            pixels[size_t(y) * size_t(outW) + size_t(x)] = tile.Pixel(static_cast<int>((double(x) + 0.5) * perX) % w, from);
    }
    // What is left of the scale keeps the tiles' period exact.
    scaleX = static_cast<float>(wideX / outW);
    scaleY = static_cast<float>(wideY / outH);
    return Picture(outW, outH, tile.BitsPerPixel(), tile.HasAlpha(), std::move(pixels));
}

RECT AtOwnSizeWithinAPixel(const RECT& dst, int width, int height) {
    return {dst.left, dst.top, NearEdge(dst.left, dst.right, width), NearEdge(dst.top, dst.bottom, height)};
}

float AlphaFactor(int t) {
    if (t <= 0) return 1.0f;
    if (t >= 255) return 0.0f;
    return static_cast<float>(255 - t) * 0.003921569f;
}

void AdjustPixel(uint8_t& red, uint8_t& green, uint8_t& blue, int mode, int brightness, int contrast) {
    int c[3] = {red, green, blue};
    if (mode > 0) {
        const int grey = (299 * c[0] + 587 * c[1] + 114 * c[2]) / 1000;
        c[0] = c[1] = c[2] = grey;
    }
    if (contrast != 0 || brightness != 0) {
        for (int& v : c) {
            int x = 100 * v, g = 0;
            if (contrast < 0) {
                x = (contrast + 100) * (v - 128) + 12800;
                g = -128 * contrast;
            } else if (contrast > 0) {
                const int k = 100 - contrast;
                x = v < 128 ? k * v : 25500 - (255 - v) * k;
            }
            v = (brightness * (25500 - g) + 100 * x) / 10000;
        }
    }
    for (int& v : c) {
        if (mode == 2) v = v <= 128 ? 0 : 255;
        v = std::clamp(v, 0, 255);
    }
    red = static_cast<uint8_t>(c[0]);
    green = static_cast<uint8_t>(c[1]);
    blue = static_cast<uint8_t>(c[2]);
}

void AdjustBitmapPixels(Picture& image, int mode, int brightness, int contrast, int colour) {
    if (image.IsEmpty()) return;
    for (uint32_t& p : image.Pixels()) {
        uint8_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (mode == 1 && colour >= 0) {
            r = GetRValue(static_cast<COLORREF>(colour));
            g = GetGValue(static_cast<COLORREF>(colour));
            b = GetBValue(static_cast<COLORREF>(colour));
        } else {
            AdjustPixel(r, g, b, mode, brightness, contrast);
        }
        p = (p & 0xFF000000u) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
    }
}

BOOL DrawPictureWithAttributes(platform::Graphics* g, const Picture& image, const RECT* dst,
                               const RECT* src, DWORD, int transparency, int colourMode, int brightness,
                               int contrast, int colour) {
    if (!g || !dst || image.IsEmpty()) return 0;
    colourMode = LowByte(colourMode);
    brightness = LowByte(brightness);
    contrast = LowByte(contrast);
    PictureModes modes(*g);
    const RectF whole{0, 0, float(image.Width()), float(image.Height())};
    if (!src && transparency <= 0 && colourMode <= 0 && brightness == 0 && contrast == 0)
        return Draw(*g, image, *dst, whole);
    const RectF from = src ? ToRectF(*src) : whole;
    if (colourMode != 0 || brightness != 0 || contrast != 0) {
        Picture adjusted = image;
        adjusted.SetFormat(32, true);
        AdjustBitmapPixels(adjusted, colourMode, brightness, contrast, colour);
        return Draw(*g, adjusted, *dst, from);
    }
    if (transparency != 0) return Draw(*g, WithAlphaFactor(image, AlphaFactor(transparency)), *dst, from);
    return Draw(*g, image, *dst, from);
}

BOOL FillWithImage(platform::Graphics* g, const Picture* image, int x, int y, int right, int bottom,
                   int transparency, BOOL keepAspect, const platform::GPath* path, int colourMode) {
    if (!image || image->IsEmpty() || !g) return 0;
    // The adjustment works on a copy: the picture may be a cached frame that other drawings share.
    Picture texture = WithAlphaFactor(*image, AlphaFactor(transparency));
    if (colourMode > 0) AdjustBitmapPixels(texture, colourMode, 0, 0, -1);
    float sx = float(right - x) / float(image->Width()), sy = float(bottom - y) / float(image->Height());
    if (keepAspect) sx = sy = std::max(sx, sy);
    const platform::Matrix place{sx, 0, 0, sy, float(x) - kHalfPixel, float(y) - kHalfPixel};
    const platform::GBrush brush = platform::GBrush::Texture(platform::ToBitmap(texture), place);
    PictureModes modes(*g);
    const platform::Status s =
        path ? g->FillPath(brush, *path)
             : g->FillRectangle(brush, RectF{float(x), float(y), float(right - x), float(bottom - y)});
    return s == platform::Status::Ok ? 1 : 0;
}

BOOL FillWithBitmapTiles(platform::Graphics* g, int deviceDpi, const RECT* rect, const platform::Bitmap* bitmap,
                         int transparency, DWORD, int scalePercent, const platform::GPath* path) {
    if (!g || !rect || !bitmap || bitmap->IsNull()) return 0;
    const Picture tile = WithAlphaFactor(platform::FromBitmap(*bitmap), AlphaFactor(transparency));
    const int screen = GetScreenLogPixelsY(FALSE, nullptr);
    float scale =
        screen > 0 ? float(scalePercent) * float(deviceDpi) / (float(screen) * 100.0f) : 1.0f;
    if (!(scale > 0)) scale = 1.0f;
    float sx = scale, sy = scale;
    const Picture laid = EnlargedTile(tile, sx, sy);
    const platform::Matrix place{sx, 0, 0, sy, float(rect->left) - kHalfPixel, float(rect->top) - kHalfPixel};
    const platform::GBrush brush = platform::GBrush::Texture(platform::ToBitmap(laid), place);
    const platform::Status s = path ? g->FillPath(brush, *path) : g->FillRectangle(brush, ToRectF(*rect));
    return s == platform::Status::Ok ? 1 : 0;
}

BOOL DrawWithColorKey(platform::Graphics* g, const Picture* image, const RECT* dst, const RECT* src, DWORD,
                      uint32_t key) {
    if (!g || !image || image->IsEmpty() || !dst) return 0;
    Picture keyed = *image;
    for (uint32_t& p : keyed.Pixels())
        if ((p & 0x00FFFFFFu) == (key & 0x00FFFFFFu)) p = 0;
    keyed.SetFormat(32, true);
    PictureModes modes(*g);
    return Draw(*g, keyed, *dst,
                src ? ToRectF(*src) : RectF{0, 0, float(image->Width()), float(image->Height())});
}

}  // namespace render
