#pragma once
// The two ways a renderer puts pieces of a source into a target: block copies through a GDI painter,
// or texture fills through the anti-aliased painter (nearest neighbour, texture at origin 0,0).
#include <optional>

#include "platform/dc.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "render/gdipluspainter.h"
#include "render/painter.h"

namespace slideshow_detail {

// N <= 0 counts as 1; counts beyond any a show can time are cut, so that loops over rows stay bounded.
inline int Frames(int n) {
    return n < 1 ? 1 : n > 65536 ? 65536 : n;
}
// x*i/n with the product in 64 bits, so that large sizes never overflow before the division.
inline int MulDiv(int x, int i, int n) {
    return n == 0 ? 0 : static_cast<int>(static_cast<long long>(x) * i / n);
}

class ScreenCopier {
  public:
    // Null when either bitmap is missing or empty: then nothing is copied.
    ScreenCopier(platform::Bitmap* target, const platform::Bitmap* source);
    ~ScreenCopier();
    ScreenCopier(const ScreenCopier&) = delete;
    ScreenCopier& operator=(const ScreenCopier&) = delete;

    bool Ready() const { return source_.has_value(); }
    // The source rectangle (l, t, r, b) to (x, y); empty rectangles copy nothing.
    void CopyTo(int x, int y, int l, int t, int r, int b);
    // The rectangle to the same place.
    void Copy(int l, int t, int r, int b) { CopyTo(l, t, l, t, r, b); }
    void SetSource(const platform::Bitmap* source);

  private:
    render::KPainter painter_;
    std::optional<platform::DeviceContext> source_;
    bool haveTarget_ = false;
};

class TextureFiller {
  public:
    TextureFiller(platform::Bitmap* target, const platform::Picture* image);
    ~TextureFiller();
    TextureFiller(const TextureFiller&) = delete;
    TextureFiller& operator=(const TextureFiller&) = delete;

    bool Ready() const { return graphics_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // A texture fill of (x, y, w, h); empty pieces fill nothing.
    void Fill(int x, int y, int w, int h);

  private:
    std::optional<render::KGdiPlusPainter> painter_;
    platform::Graphics* graphics_ = nullptr;
    platform::GBrush brush_;
    int width_ = 0, height_ = 0;
};

}  // namespace slideshow_detail
