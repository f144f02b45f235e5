#include "platform/bitmap.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include <QHashFunctions>

#include "platform/src/qtbridge.h"

namespace platform {

Bitmap::Bitmap(int width, int height, bool withAlpha) {
    if (width <= 0 || height <= 0) return;
    auto s = std::make_shared<SurfaceImpl>();
    s->image = QImage(width, height, withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (s->image.isNull()) return;
    s->image.fill(withAlpha ? 0u : 0xFF000000u);
    impl_ = std::move(s);
}

QImage SurfaceImpl::Shared(const QImage& picture) {
    if (!jobPictures || picture.isNull()) return picture;
    const size_t key = qHashMulti(0, qHashBits(picture.constBits(), size_t(picture.sizeInBytes())), picture.width(),
                                  picture.height(), int(picture.format()));
    std::vector<QImage>& same = (*jobPictures)[key];
    for (const QImage& kept : same)
        if (kept == picture) return kept;
    same.push_back(picture);
    return picture;
}

void SurfaceImpl::FlushBand() {
    painter.reset();
    bandDirty = false;
    if (!vector || image.isNull()) return;
    // Only the part that was drawn on goes to the sheet, at the sheet's resolution.
    constexpr uint32_t kPaper = 0xFFFFFFFFu;
    // Outside the part touched the band is still paper.
    const QRect look = std::exchange(bandTouched, QRect()) & image.rect();
    if (look.isEmpty()) return;
    const int x0 = look.left(), x1 = look.right();
    int top = look.bottom() + 1, bottom = -1, left = x1 + 1, right = -1;
    for (int y = look.top(); y <= look.bottom(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        int first = x0;
        while (first <= x1 && row[first] == kPaper) ++first;
        if (first > x1) continue;
        int last = x1;
        while (row[last] == kPaper) --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0) return;
    const QRect part(QPoint(left, top), QPoint(right, bottom));
    QImage drawn = image.copy(part);
    for (int y = 0; y < drawn.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(drawn.scanLine(y));
        for (int x = 0; x < drawn.width(); ++x)
            if (row[x] == kPaper) row[x] = 0;
    }
    vector->save();
    vector->resetTransform();
    vector->setClipping(false);
    vector->setOpacity(1.0);
    vector->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Small parts come again and again (pixels set one by one): the job stores each once.
    constexpr qsizetype kSharedPart = 64 * 64;
    vector->drawImage(part.topLeft(), qsizetype(part.width()) * part.height() <= kSharedPart ? Shared(drawn) : drawn);
    vector->restore();
    for (int y = part.top(); y <= part.bottom(); ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(image.scanLine(y)) + part.left(), part.width(), kPaper);
}

int Bitmap::Width() const {
    return impl_ ? impl_->Size().width() : 0;
}
int Bitmap::Height() const {
    return impl_ ? impl_->Size().height() : 0;
}
bool Bitmap::HasAlpha() const {
    return impl_ && impl_->image.hasAlphaChannel();
}

// A pixel read changes nothing of a sheet's band; a pixel set changes that pixel only.
COLORREF Bitmap::GetPixel(int x, int y) const {
    if (!impl_) return CLR_INVALID;
    const QImage& im = impl_->PixelsIn(QRect());
    return im.valid(x, y) ? FromQRgb(im.pixel(x, y)) : CLR_INVALID;
}

void Bitmap::SetPixel(int x, int y, COLORREF c) {
    if (!impl_) return;
    QImage& im = impl_->PixelsIn(QRect(x, y, 1, 1));
    if (im.valid(x, y)) im.setPixel(x, y, 0xFF000000u | ToQColor(c).rgb());
}

uint32_t Bitmap::GetArgb(int x, int y) const {
    if (!impl_) return 0;
    const QImage& im = impl_->PixelsIn(QRect());
    if (!im.valid(x, y)) return 0;
    const QRgb p = im.pixel(x, y);
    return impl_->image.hasAlphaChannel() ? p : (p | 0xFF000000u);
}

void Bitmap::Fill(uint32_t argb) {
    if (impl_) impl_->Pixels().fill(argb);
}

// Rows of 32-bit pixels are blue, green, red, alpha bytes in memory on a little-endian machine: the same
// bytes as the bits, so rows are copied whole.
constexpr bool kBgraInMemory = std::endian::native == std::endian::little;

std::vector<uint8_t> Bitmap::GetBits(bool bottomUp) const {
    std::vector<uint8_t> out;
    if (!impl_) return out;
    const QImage& im = impl_->Pixels();
    const int w = im.width(), h = im.height();
    const bool alpha = im.hasAlphaChannel();
    out.resize(size_t(w) * h * 4);
    for (int row = 0; row < h; ++row) {
        const int y = bottomUp ? h - 1 - row : row;
        const auto* src = reinterpret_cast<const QRgb*>(im.constScanLine(y));
        uint8_t* dst = out.data() + size_t(row) * w * 4;
        if constexpr (kBgraInMemory) {
            std::memcpy(dst, src, size_t(w) * 4);
            if (!alpha)
                for (int x = 0; x < w; ++x) dst[4 * x + 3] = 0xFF;
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const QRgb p = src[x];
            dst[4 * x] = uint8_t(qBlue(p));
            dst[4 * x + 1] = uint8_t(qGreen(p));
            dst[4 * x + 2] = uint8_t(qRed(p));
            dst[4 * x + 3] = alpha ? uint8_t(qAlpha(p)) : 0xFF;
        }
    }
    return out;
}

int Bitmap::SetBits(std::span<const uint8_t> bits, bool bottomUp) {
    if (!impl_) return 0;
    QImage& im = impl_->Pixels();
    const int w = im.width(), h = im.height();
    const bool alpha = im.hasAlphaChannel();
    const size_t stride = size_t(w) * 4;
    const int rows = int(std::min<size_t>(h, bits.size() / stride));
    for (int row = 0; row < rows; ++row) {
        const int y = bottomUp ? h - 1 - row : row;
        auto* dst = reinterpret_cast<QRgb*>(im.scanLine(y));
        const uint8_t* src = bits.data() + size_t(row) * stride;
        if constexpr (kBgraInMemory) {
            std::memcpy(dst, src, stride);
            if (!alpha)
                for (int x = 0; x < w; ++x) dst[x] |= 0xFF000000u;
            continue;
        }
        for (int x = 0; x < w; ++x)
            dst[x] = qRgba(src[4 * x + 2], src[4 * x + 1], src[4 * x], alpha ? src[4 * x + 3] : 0xFF);
    }
    return rows;
}

std::array<uint8_t, kLogFontBytes> LogFontBytes(const LOGFONTA& lf) {
    std::array<uint8_t, kLogFontBytes> out{};
    size_t at = 0;
    for (LONG v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight}) {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) out[at++] = uint8_t(u >> (8 * i));
    }
    for (BYTE b : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                   lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily})
        out[at++] = b;
    for (char c : lf.lfFaceName) out[at++] = static_cast<uint8_t>(c);
    return out;
}

void SetFaceName(LOGFONTA& lf, const char* face) {
    lf.lfFaceName.fill(0);
    if (!face) return;
    for (size_t i = 0; i + 1 < lf.lfFaceName.size() && face[i]; ++i) lf.lfFaceName[i] = face[i];
}

}  // namespace platform
