#include "slideshow/src/frame_copy.h"

#include "platform/picture_bitmap.h"

namespace slideshow_detail {

ScreenCopier::ScreenCopier(platform::Bitmap* target, const platform::Bitmap* source) {
    if (!target || target->IsNull()) return;
    haveTarget_ = true;
    painter_.SelectBitmapOnce(target);
    SetSource(source);
}

ScreenCopier::~ScreenCopier() {
    painter_.ReleaseOutput();
}

void ScreenCopier::SetSource(const platform::Bitmap* source) {
    source_.reset();
    if (haveTarget_ && source && !source->IsNull()) source_.emplace(*source);
}

void ScreenCopier::CopyTo(int x, int y, int l, int t, int r, int b) {
    if (!source_ || r <= l || b <= t) return;
    painter_.BitBlt(x, y, r - l, b - t, &*source_, l, t, platform::SRCCOPY);
}

TextureFiller::TextureFiller(platform::Bitmap* target, const platform::Picture* image) {
    if (!target || target->IsNull() || !image || image->IsEmpty()) return;
    const platform::Bitmap tile = platform::ToBitmap(*image);
    if (tile.IsNull()) return;
    painter_.emplace(target);
    graphics_ = painter_->GetGraphics();
    if (!graphics_) return;
    graphics_->SetAntiAlias(false);
    width_ = image->Width();
    height_ = image->Height();
    // Pixel centres lie on integer coordinates: the half-pixel shift puts texel (0, 0) on pixel (0, 0).
    brush_ = platform::GBrush::Texture(tile, platform::Matrix{1, 0, 0, 1, -0.5f, -0.5f});
}

TextureFiller::~TextureFiller() {
    if (painter_) painter_->ReleaseOutput();
}

void TextureFiller::Fill(int x, int y, int w, int h) {
    if (!graphics_ || w <= 0 || h <= 0) return;
    // Shifted by half a pixel so that the fill covers exactly the pixels x .. x + w - 1.
    graphics_->FillRectangle(brush_, platform::RectF{float(x) - 0.5f, float(y) - 0.5f, float(w), float(h)});
}

}  // namespace slideshow_detail
