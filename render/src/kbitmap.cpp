/*
 * Keeps a bitmap in one or more forms (raster, device bitmap with optional mask, packed DIB or
 * decoded picture) and draws, measures, scales and saves it. The size queries try the raster, then
 * the device bitmap, then the picture, while drawing sends a packed DIB straight to the device and
 * leaves the rest to the painter. For GDI, kind_ selects how source and destination are combined,
 * and value_ supplies the key colour or constant alpha. The free functions below copy and stretch
 * plain bitmaps, the latter in bands when one call will not do, and load icons from the program
 * folder.
 */
#include "render/kbitmap.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "docmodel/picture_type.h"
#include "platform/picture_bitmap.h"
#include "platform/services.h"
#include "render/gdipluspainter.h"

namespace render {

namespace {

using platform::Bitmap;
using platform::DeviceContext;
using platform::Picture;

constexpr int kRasterCaps = 38;
constexpr int kCanStretchBlt = 0x800;
constexpr int kBandBytes = 5000000;

// Reads a little-endian value and gives 0 when fewer than four bytes remain. An empty or cut-off
// DIB therefore fails the header size tests in DrawPackedDib.
uint32_t ReadU32(std::span<const uint8_t> b, size_t at) {
    return b.size() < at + 4
               ? 0
               : static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
                     (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The picture composed over an opaque colour, as a surface without alpha (what a conversion to a
// device bitmap with that background gives).
Bitmap OpaqueOver(const Picture& image, uint32_t background) {
    Picture flat = image;
    for (uint32_t& p : flat.Pixels()) {
        const uint32_t a = p >> 24;
        // Adding 127 before dividing by 255 rounds to the nearest value. A white channel at alpha
        // 128 over black gives (32640 + 127) / 255 = 128. The colours are taken as not yet
        // multiplied by alpha.
        auto mix = [&](int shift) {
            const uint32_t c = (p >> shift) & 0xFF, bg = (background >> shift) & 0xFF;
            return ((c * a + bg * (255 - a) + 127) / 255) << shift;
        };
        p = 0xFF000000u | mix(16) | mix(8) | mix(0);
    }
    flat.SetFormat(24, false);
    return platform::ToBitmap(flat);
}

Bitmap SurfaceOfRaster(const CBrightImageChannelBase& raster) {
    Bitmap out(raster.Width(), raster.Height(), true);
    for (int y = 0; y < raster.Height(); ++y)
        for (int x = 0; x < raster.Width(); ++x) {
            const uint32_t v = raster.GetPixel(x, y);
            out.SetPixel(x, y, v & 0xFFFFFF);
        }
    return out;
}

// A null result tells SaveToFile to go to the image kit directly.
const char* MimeOfType(int type) {
    switch (type) {
        case 2:
            return "image/bmp";
        case 4:
            return "image/jpeg";
        case 5:
            return "image/gif";
        case 9:
            return "image/tiff";
        case 12:
            return "image/png";
        default:
            return nullptr;
    }
}

}  // namespace

KBitmap::~KBitmap() {
    frameCount_ = 0;
}

// A packed DIB counts as an image here, although GetSize and GetDataSize return zero for a bitmap
// that has nothing else.
BOOL KBitmap::HasImage() const {
    return raster_ || !handle_.IsNull() || !dib_.empty() || image_;
}

SIZE KBitmap::GetSize() const {
    if (raster_) return {raster_->Width(), raster_->Height()};
    if (!handle_.IsNull()) return {handle_.Width(), handle_.Height()};
    if (image_) return {image_->Width(), image_->Height()};
    return {};
}

int KBitmap::GetDataSize() const {
    if (raster_) return raster_->DataSize();
    if (!handle_.IsNull()) return handle_.Width() * 4 * handle_.Height();
    if (image_) {
        // Rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, which become 16 bytes.
        // The 64-bit product is capped at INT32_MAX to fit the return type.
        const int64_t stride = (int64_t{image_->BitsPerPixel()} * image_->Width() + 31) / 32 * 4;
        return static_cast<int>(std::min<int64_t>(stride * image_->Height(), INT32_MAX));
    }
    return 0;
}

// Takes ownership of image and makes kImage the drawing mode. raster_, handle_ and dib_ are left
// as they were, and GetSize still looks at the first two before the picture.
void KBitmap::SetGdiplusBitmap(std::unique_ptr<Picture> image, int frameCount, Bitmap extra) {
    image_ = std::move(image);
    extra_ = std::move(extra);
    frameCount_ = frameCount;
    kind_ = kImage;
}

// The old raster_ is destroyed before the pixels are read, so source must not be this object's own
// raster.
void KBitmap::CopyFromRasterImage(const CBrightImageChannelBase& source) {
    raster_ = std::make_unique<CBrightImageChannel>();
    raster_->Create(source.Width(), source.Height(), 32, 0xFFFFFF);
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x) raster_->SetPixel(x, y, source.GetPixel(x, y));
}

// Returns 0 on every path, so the result does not tell whether anything was drawn.
int KBitmap::DrawPackedDib(KPainter& painter, const RECT& dst) {
    DeviceContext* dc = painter.GetHdc();
    const uint32_t headerSize = ReadU32(dib_, 0);
    if (!dc || headerSize < 40) return 0;
    auto draw = [&](std::span<const uint8_t> dib, DWORD rop) {
        const int32_t width = static_cast<int32_t>(ReadU32(dib, 4)),
                      height = static_cast<int32_t>(ReadU32(dib, 8));
        // The colour table follows the header with four bytes per entry, counted by the field at
        // offset 32. Summing in 64 bits keeps large values from wrapping, and the test below must
        // come before the span is split.
        const uint64_t headerBytes = uint64_t{ReadU32(dib, 0)} + uint64_t{ReadU32(dib, 32)} * 4;
        if (headerBytes > dib.size() || ReadU32(dib, 0) < 40) return;
        // A negative height marks rows stored from the top down; the call gets the row count
        // without the sign.
        dc->StretchDIBits(dst.left, dst.top, SaturatedInt(RectWidth(dst)), SaturatedInt(RectHeight(dst)), 0, 0, width,
                          height < 0 ? -height : height, dib.subspan(headerBytes), dib.first(headerBytes),
                          rop);
    };
    if (maskDib_.empty()) {
        draw(dib_, platform::SRCCOPY);
    } else {
        // The AND pass clears the destination where the mask is black and keeps it where it is
        // white. The OR pass then adds the picture, so the order matters.
        draw(maskDib_, platform::SRCAND);
        draw(dib_, platform::SRCPAINT);
    }
    return 0;
}

int KBitmap::Draw(KPainter& painter, int transparency, const RECT* dst, const RECT* src, DWORD rop,
                  int colourMode, int brightness, int contrast, int colour) {
    if (!dst) return 0;
    // On this route the whole DIB is stretched to dst, and src, rop, transparency and the colour
    // adjustments are not applied.
    if (!dib_.empty()) return DrawPackedDib(painter, *dst);
    const SIZE size = GetSize();
    const RECT from = src ? *src : RECT{0, 0, size.cx, size.cy};
    return painter.DrawKBitmap(this, dst, &from, rop, transparency, colourMode, brightness, contrast, colour);
}

// Returns 1 even when there is nothing to draw. rop takes effect just in the default case; the
// other modes have fixed ways of combining.
BOOL KBitmap::DrawWithGdi(DeviceContext& dc, const RECT& dst, const RECT& src, DWORD rop) {
    const int w = SaturatedInt(RectWidth(dst)), h = SaturatedInt(RectHeight(dst));
    const int sw = SaturatedInt(RectWidth(src)), sh = SaturatedInt(RectHeight(src));
    Bitmap picture = handle_;
    // The plain GDI copy ignores alpha, so a decoded picture is first composed over white.
    if (kind_ == kImage && image_) picture = OpaqueOver(*image_, 0xFFFFFFFFu);
    if (picture.IsNull() && raster_) picture = SurfaceOfRaster(*raster_);
    if (picture.IsNull()) return 1;
    DeviceContext source(picture);
    switch (kind_) {
        case kMasked:
            if (!mask_.IsNull()) {
                DeviceContext maskDc(mask_);
                StretchBltSafe(&dc, dst.left, dst.top, w, h, &maskDc, src.left, src.top, sw, sh,
                               platform::SRCAND);
            }
            StretchBltSafe(&dc, dst.left, dst.top, w, h, &source, src.left, src.top, sw, sh,
                           platform::SRCPAINT);
            return 1;
        case kAlpha:
            dc.AlphaBlend(dst.left, dst.top, w, h, &source, src.left, src.top, sw, sh,
                          platform::BLENDFUNCTION{0, 0, 255, platform::AC_SRC_ALPHA});
            return 1;
        case kColourKey:
            dc.TransparentBlt(dst.left, dst.top, w, h, &source, src.left, src.top, sw, sh,
                              static_cast<COLORREF>(value_));
            return 1;
        case kConstantAlpha:
            // The low byte of value_ is the opacity, and at 0 the picture is invisible, so the
            // call is skipped.
            if (value_ & 0xFF)
                dc.AlphaBlend(dst.left, dst.top, w, h, &source, src.left, src.top, sw, sh,
                              platform::BLENDFUNCTION{0, 0, static_cast<BYTE>(value_ & 0xFF), 0});
            return 1;
        default:
            // Equal sizes need no scaling, so a direct copy avoids the stretch route.
            if (w == sw && h == sh)
                dc.BitBlt(dst.left, dst.top, w, h, &source, src.left, src.top, rop);
            else
                StretchBltSafe(&dc, dst.left, dst.top, w, h, &source, src.left, src.top, sw, sh, rop);
            return 1;
    }
}

// Prefers the decoded picture and otherwise converts the device bitmap, passing -1 in place of
// colour. A bitmap that has neither, such as one with just a raster, returns 0.
BOOL KBitmap::DrawWithGdiPlus(KGdiPlusPainter& painter, const RECT* dst, const RECT* src, DWORD rop,
                              int transparency, int colourMode, int brightness, int contrast, int colour) {
    if (image_) {
        painter.DrawPictureWithAttributes(image_.get(), dst, src, rop, transparency, colourMode, brightness,
                                          contrast, colour);
        return 1;
    }
    if (handle_.IsNull()) return 0;
    const Picture picture = platform::FromBitmap(handle_);
    painter.DrawPictureWithAttributes(&picture, dst, src, rop, transparency, colourMode, brightness, contrast,
                                      -1);
    return 1;
}

COLORREF KBitmap::GetAverageColor() const {
    const SIZE size = GetSize();
    if (handle_.IsNull() && !raster_) return 0;
    // Samples a grid of about five by five points, starting half a step in: a width of 100 reads
    // columns 10, 30, 50, 70 and 90. The minimum step of 1 keeps the loops moving on images under
    // five pixels.
    const int stepX = std::max<int>(size.cx / 5, 1), stepY = std::max<int>(size.cy / 5, 1);
    uint64_t sum[3] = {0, 0, 0}, n = 0;
    for (int y = stepY / 2; y < size.cy; y += stepY)
        for (int x = stepX / 2; x < size.cx; x += stepX) {
            const uint32_t v = raster_ ? raster_->GetPixel(x, y) : handle_.GetPixel(x, y);
            for (int i = 0; i < 3; ++i) sum[i] += (v >> (8 * i)) & 0xFF;
            ++n;
        }
    if (n == 0) return 0;
    return RGB(static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
               static_cast<uint8_t>(sum[2] / n));
}

// Requests out of range, or on a picture with a single frame, are ignored and the current frame
// stays.
void KBitmap::SelectFrame(int index) {
    if (image_ && frameCount_ >= 2 && index >= 0 && index < frameCount_) image_->SelectFrame(index);
}

// Works on the decoded picture alone. The platform encoder gets it with its alpha; if the type has
// no MIME name or that save fails, a copy flattened over white goes to the image kit.
BOOL KBitmap::SaveToFile(std::string_view path, int quality) {
    if (!image_) return 0;
    if (const char* mime = MimeOfType(docmodel::GetPictureType(path)))
        if (platform::SavePicture(*image_, mime, std::filesystem::path(std::string(path)))) return 1;
    const Bitmap flat = OpaqueOver(*image_, 0xFFFFFFFFu);
    if (flat.IsNull()) return 0;
    return SaveBitmapViaImageKit(&flat, path, quality);
}

BOOL SaveCatalogueThumbnail(const Picture& picture, const std::filesystem::path& path) {
    KBitmap bitmap;
    // SetGdiplusBitmap takes ownership, so it is given a copy of the caller's picture.
    bitmap.SetGdiplusBitmap(std::make_unique<Picture>(picture), 1);
    const std::string file = path.string();
    if (bitmap.SaveToFile(file, 100)) return 1;
    const Bitmap flat = OpaqueOver(picture, 0xFFFFFFFFu);
    return !flat.IsNull() && SaveBitmapViaImageKit(&flat, file, 100);
}

// Returns 1 when the bitmap was replaced. A decoded picture is resampled whatever stretch says;
// for a device bitmap, 0 also means that the size already matched.
BOOL StretchBitmap(KBitmap* kb, int width, int height, BOOL stretch, COLORREF background, KPainter* painter) {
    if (!kb || width <= 0 || height <= 0) return 0;
    if (kb->image_) {
        auto scaled = kb->image_->Resampled(width, height);
        if (!scaled) return 0;
        // Without the anti-aliased painter the new bitmap has no alpha, as a 24-bit bitmap would.
        if (!(painter && painter->GetLevel() == 3)) {
            const Bitmap flat = OpaqueOver(*scaled, 0xFF000000u);
            *scaled = platform::FromBitmap(flat);
            scaled->SetFormat(24, false);
        }
        kb->image_ = std::make_unique<Picture>(std::move(*scaled));
        // extra_ belonged to the picture before scaling, so it is dropped with it.
        kb->extra_ = {};
        return 1;
    }
    if (kb->handle_.IsNull()) return 0;
    const int oldW = kb->handle_.Width(), oldH = kb->handle_.Height();
    if (oldW == width && oldH == height) return 0;
    auto rebuild = [&](const Bitmap& old, COLORREF fill, int mode) {
        Bitmap out(width, height);
        if (out.IsNull()) return out;
        DeviceContext dc(out);
        DeviceContext from(old);
        if (stretch) {
            dc.FillSolidRect(RECT{0, 0, width, height}, fill);
            dc.SetStretchBltMode(mode);
            dc.StretchBlt(0, 0, width, height, &from, 0, 0, oldW, oldH, platform::SRCCOPY);
        } else {
            dc.FillSolidRect(RECT{0, 0, width, height}, background);
            // Without stretching, the old bitmap is centred at its own size. Going from 100 to 60
            // wide gives an offset of -20, which cuts 20 pixels from each side.
            dc.BitBlt((width - oldW) / 2, (height - oldH) / 2, oldW, oldH, &from, 0, 0, platform::SRCCOPY);
        }
        return out;
    };
    // HALFTONE averages neighbouring pixels, which would blur key colours and mask edges, so kinds
    // other than kPlain use COLORONCOLOR.
    Bitmap picture =
        rebuild(kb->handle_, 0, kb->kind_ == KBitmap::kPlain ? platform::HALFTONE : platform::COLORONCOLOR);
    if (picture.IsNull()) return 0;
    // The mask has to keep the picture's size, because DrawWithGdi applies the same source
    // rectangle to both.
    if (kb->kind_ == KBitmap::kMasked && !kb->mask_.IsNull())
        kb->mask_ = rebuild(kb->mask_, 0, platform::COLORONCOLOR);
    kb->handle_ = std::move(picture);
    return 1;
}

COLORREF ToGrayColor(COLORREF colour, BOOL keepGrey) {
    int v = (59 * GetRValue(colour) + 30 * GetGValue(colour) + 11 * GetBValue(colour)) / 100;
    // Without keepGrey the result is pure black or white: 128 becomes 0 and 129 becomes 255.
    if (!keepGrey) v = v > 128 ? 255 : 0;
    return RGB(static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v));
}

// Tries a single stretch if the device reports support for it, and falls back to bands if it does
// not or if the call fails.
BOOL StretchBltSafe(DeviceContext* dst, int x, int y, int width, int height, DeviceContext* src, int srcX,
                    int srcY, int srcWidth, int srcHeight, DWORD rop) {
    if (!dst || !src) return 1;
    if ((dst->GetDeviceCaps(kRasterCaps) & kCanStretchBlt) &&
        dst->StretchBlt(x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop))
        return 1;
    return StretchBltBanded(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop);
}

// Sizes a band so that its destination rows take about kBandBytes at three bytes per pixel. A
// width of 5000 allows 333 rows; stretching 500 source rows to 1000 then gives 333 * 0.5 = 166
// source rows. At least one source row is kept so that the caller's loop advances.
StretchBands BandsFor(int width, int height, int srcHeight) {
    // Nothing to draw, and nothing to divide by.
    if (width <= 0 || height <= 0 || srcHeight <= 0) return {};
    StretchBands bands;
    bands.destRows = static_cast<int>(kBandBytes / (int64_t{width} * 3));
    const double ratio = double(srcHeight) / double(height);
    bands.srcRows = std::max(static_cast<int>(bands.destRows * ratio), 1);
    return bands;
}

BOOL StretchBltBanded(DeviceContext* dst, int x, int y, int width, int height, DeviceContext* src, int srcX,
                      int srcY, int srcWidth, int srcHeight, DWORD rop) {
    const StretchBands bands = BandsFor(width, height, srcHeight);
    if (!dst || !src || bands.srcRows <= 0) return 1;
    const double ratio = double(srcHeight) / double(height);
    for (int s = 0, d = 0; s < srcHeight;) {
        const int n = std::min(bands.srcRows, srcHeight - s);
        // The end row is derived from the total source rows so far, not from the band's own
        // height, so rounding errors do not add up and bands meet without gaps. Bands of 166 rows
        // from 500 to 1000 end at 332, 664, 996 and 1000.
        const int next = static_cast<int>((s + n) / ratio + 0.5);
        dst->StretchBlt(x, y + d, width, next - d, src, srcX, srcY + s, srcWidth, n, rop);
        s += n;
        d = next;
    }
    return 1;
}

void CreateFilledScreenBitmap(Bitmap* bitmap, int width, int height, COLORREF colour) {
    if (!bitmap) return;
    *bitmap = Bitmap(width, height);
    if (bitmap->IsNull()) return;
    DeviceContext dc(*bitmap);
    dc.FillSolidRect(RECT{0, 0, width, height}, colour);
}

void CreateScreenBitmap(Bitmap* bitmap, int width, int height) {
    if (bitmap) *bitmap = Bitmap(width, height);
}

SIZE GetBitmapSize(const Bitmap* bitmap) {
    if (!bitmap || bitmap->IsNull()) return {};
    return {bitmap->Width(), bitmap->Height()};
}

// dst is replaced before src is read, so they must be different objects.
void CopyBitmap(Bitmap* dst, const Bitmap* src) {
    if (!dst || !src || src->IsNull()) return;
    *dst = Bitmap(src->Width(), src->Height());
    DeviceContext to(*dst), from(*src);
    to.BitBlt(0, 0, src->Width(), src->Height(), &from, 0, 0, platform::SRCCOPY);
}

BOOL DrawBitmap(DeviceContext* dc, int x, int y, const Bitmap* bitmap, DWORD rop) {
    if (!dc || !bitmap || bitmap->IsNull()) return FALSE;
    DeviceContext from(*bitmap);
    return dc->BitBlt(x, y, bitmap->Width(), bitmap->Height(), &from, 0, 0, rop) ? TRUE : FALSE;
}

SIZE GetGdiplusImageSize(const Picture* image) {
    if (!image) return {};
    return {image->Width(), image->Height()};
}

// A crop of the full area serves as the copy. It is made before slot changes, so source may be the
// picture slot holds; if the crop fails, slot ends up null.
void ReplaceByClone(std::unique_ptr<Picture>& slot, const Picture& source) {
    auto clone = source.Crop(0, 0, source.Width(), source.Height());
    slot = clone ? std::make_unique<Picture>(std::move(*clone)) : nullptr;
}

void SetPictureFromBitmap(std::unique_ptr<Picture>& slot, const Bitmap& bitmap) {
    ReplaceByClone(slot, platform::FromBitmap(bitmap));
}

// Looks in the kr folder first and then in en, so a name present in both resolves to kr. The error
// code overload makes a failed file query count as not found instead of throwing.
std::string ResolveIconPath(std::string_view name) {
    const std::filesystem::path icons = platform::Services::Current().ProgramFolder() / "Icons";
    std::error_code ec;
    for (const char* language : {"kr", "en"}) {
        const auto p = icons / language / std::string(name);
        if (!name.empty() && std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

std::unique_ptr<KBitmap> LoadIconImage(std::string_view name, BOOL asGdiplus) {
    const std::string path = ResolveIconPath(name);
    if (path.empty()) return nullptr;
    if (!asGdiplus) return nullptr;  // the raster-image loader has no pictures
    auto picture = platform::DecodePictureFile(path);
    if (!picture) return nullptr;
    // The frame count has to be read before the picture is moved into the new bitmap.
    const int frames = picture->FrameCount();
    auto bitmap = std::make_unique<KBitmap>();
    bitmap->SetGdiplusBitmap(std::make_unique<Picture>(std::move(*picture)), frames);
    return bitmap;
}

}  // namespace render
