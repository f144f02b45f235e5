/*
 * Keeps an image as a list of frames that share one size, each a row-major array of 32-bit ARGB
 * values, with pixel access, cropping and scaling on the active frame. The constructors and
 * AddFrame cut or pad what they are given to width times height, so the pixel methods need to
 * check coordinates but not buffer lengths. Crop and Resampled leave the picture as it is and
 * return a new one holding a single frame, or nothing when they cannot produce one.
 */
#include <QImage>
#include <algorithm>
#include <cstring>

#include "platform/image.h"
#include "platform/src/raster_common.h"

namespace platform {

Picture::Picture(int width, int height, int bitsPerPixel, bool hasAlpha)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bitsPerPixel_(bitsPerPixel),
      hasAlpha_(hasAlpha) {
    // Negative sizes have become 0 by now, so the product cannot wrap; the size_t cast keeps it
    // from overflowing int.
    frames_.push_back(ImageFrame{std::vector<uint32_t>(static_cast<size_t>(width_) * height_, 0u), 0});
}

Picture::Picture(int width, int height, int bitsPerPixel, bool hasAlpha, std::vector<uint32_t> pixels)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bitsPerPixel_(bitsPerPixel),
      hasAlpha_(hasAlpha) {
    // A short buffer is filled up with zeros and a long one is cut, so the caller's vector may
    // have any length.
    pixels.resize(static_cast<size_t>(width_) * height_, 0u);
    frames_.push_back(ImageFrame{std::move(pixels), 0});
}

void Picture::SetFormat(int bitsPerPixel, bool hasAlpha) {
    bitsPerPixel_ = bitsPerPixel;
    hasAlpha_ = hasAlpha;
}

void Picture::SelectFrame(int index) {
    // An index out of range leaves the selection as it was, which keeps active_ valid for the
    // unchecked indexing below.
    if (index >= 0 && index < FrameCount()) active_ = index;
}

void Picture::AddFrame(ImageFrame frame) {
    // The frame takes the picture's size whatever it held; adding it does not select it.
    frame.pixels.resize(static_cast<size_t>(width_) * height_, 0u);
    frames_.push_back(std::move(frame));
}

void Picture::SetFrameDelay(int index, int delayMs) {
    if (index >= 0 && index < FrameCount()) frames_[index].delayMs = delayMs;
}

// The span points into the frame active at the time of the call; a later SelectFrame does not move
// it.
std::span<const uint32_t> Picture::Pixels() const {
    if (frames_.empty()) return {};
    return frames_[active_].pixels;
}

std::span<uint32_t> Picture::Pixels() {
    if (frames_.empty()) return {};
    return frames_[active_].pixels;
}

uint32_t Picture::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || frames_.empty()) return 0;
    return frames_[active_].pixels[static_cast<size_t>(y) * width_ + x];
}

void Picture::SetPixel(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || frames_.empty()) return;
    frames_[active_].pixels[static_cast<size_t>(y) * width_ + x] = argb;
}

std::optional<Picture> Picture::Crop(int x, int y, int width, int height) const {
    // Both edges are clamped to the picture, so a rectangle that sticks out is trimmed, not
    // shifted: with width_ 10, x -2 and width 5 give left 0 and right 3. The sum is taken in 64
    // bits because x plus a very large width would overflow int.
    const int left = std::clamp(x, 0, width_), top = std::clamp(y, 0, height_);
    const int right =
        std::clamp(static_cast<int>(std::min<int64_t>(int64_t{x} + width, width_)), left, width_);
    const int bottom =
        std::clamp(static_cast<int>(std::min<int64_t>(int64_t{y} + height, height_)), top, height_);
    if (right <= left || bottom <= top || frames_.empty()) return std::nullopt;
    Picture out(right - left, bottom - top, bitsPerPixel_, hasAlpha_);
    auto src = Pixels();
    auto dst = out.Pixels();
    for (int row = top; row < bottom; ++row)
        std::copy_n(src.begin() + static_cast<size_t>(row) * width_ + left, right - left,
                    dst.begin() + static_cast<size_t>(row - top) * out.width_);
    return out;
}

std::optional<Picture> Picture::Resampled(int width, int height) const {
    if (width <= 0 || height <= 0 || IsEmpty()) return std::nullopt;
    // The toolkit's scaler does not survive a target it cannot allocate.
    if (int64_t{width} * height > detail::kMaxPixels) return std::nullopt;
    auto src = Pixels();
    // Opaque pixels are their own premultiplied form: the scaler reads them in place.
    const bool opaque = std::all_of(src.begin(), src.end(), [](uint32_t p) { return p >= 0xFF000000u; });
    // This image borrows the picture's memory without a copy, so src has to stay alive until the
    // scaling is done. Straight alpha is premultiplied first, or the colours of transparent pixels
    // would bleed into their neighbours when averaged.
    const QImage in(reinterpret_cast<const uchar*>(src.data()), width_, height_, width_ * 4,
                    opaque ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    const QImage scaled = (opaque ? in : in.convertToFormat(QImage::Format_ARGB32_Premultiplied))
                              .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
    // The scaler reports failure as a null image, and the row copy below relies on the exact size.
    if (scaled.isNull() || scaled.width() != width || scaled.height() != height) return std::nullopt;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        std::memcpy(pixels.data() + static_cast<size_t>(row) * width, scaled.constScanLine(row),
                    static_cast<size_t>(width) * 4);
    return Picture(width, height, bitsPerPixel_, hasAlpha_, std::move(pixels));
}

}  // namespace platform
