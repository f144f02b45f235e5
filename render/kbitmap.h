#pragma once
// The system's picture object in its seven kinds, drawn into either painter by the rule of its kind,
// and the small picture utilities around it: stretching, grey colours, off-screen bitmaps and icons.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/image.h"
#include "render/bright_image.h"
#include "render/painter.h"
#include "types/wintypes.h"

namespace render {

class KGdiPlusPainter;

class KBitmap {
  public:
    enum : int {
        kPlain = 1,
        kAlpha = 2,
        kMasked = 3,
        kColourKey = 4,
        kConstantAlpha = 5,
        kPackedDib = 6,
        kImage = 7
    };

    KBitmap() = default;
    KBitmap(int kind, int value) : kind_(kind), value_(value) {}
    // Kind 3 and the like: the mask (black where the picture shows, white where the background does).
    KBitmap(int kind, platform::Bitmap mask) : kind_(kind), mask_(std::move(mask)) {}
    // Kind 6 over packed DIBs that stay their owner's and must outlive the bitmap.
    KBitmap(std::span<const uint8_t> dib, std::span<const uint8_t> maskDib)
        : kind_(kPackedDib), dib_(dib), maskDib_(maskDib) {}
    ~KBitmap();
    KBitmap(const KBitmap&) = delete;
    KBitmap& operator=(const KBitmap&) = delete;

    int Kind() const { return kind_; }
    int Value() const { return value_; }
    // The bitmap's own surface (its handle); a null bitmap when it has none.
    const platform::Bitmap& Handle() const { return handle_; }
    void Attach(platform::Bitmap bitmap) { handle_ = std::move(bitmap); }
    const platform::Bitmap& Mask() const { return mask_; }
    platform::Picture* Image() const { return image_.get(); }
    const platform::Bitmap& Extra() const { return extra_; }
    int FrameCount() const { return frameCount_; }
    const CBrightImageChannel* Raster() const { return raster_.get(); }

    BOOL HasImage() const;
    SIZE GetSize() const;
    BOOL IsAlpha() const { return kind_ == kAlpha; }
    BOOL HasTransparency() const { return kind_ >= kAlpha && kind_ <= kConstantAlpha; }
    int GetDataSize() const;
    void SetGdiplusBitmap(std::unique_ptr<platform::Picture> image, int frameCount,
                          platform::Bitmap extra = {});
    void CopyFromRasterImage(const CBrightImageChannelBase& source);

    // The packed-DIB kind draws itself on the painter's DC and answers 0; every other kind goes to the
    // painter's DrawKBitmap with the given source or the whole bitmap, and answers what it gives.
    int Draw(KPainter& painter, int transparency, const RECT* dst, const RECT* src, DWORD rop, int colourMode,
             int brightness, int contrast, int colour);
    COLORREF GetAverageColor() const;
    void SelectFrame(int index);
    BOOL SaveToFile(std::string_view path, int quality);

    // The GDI painter's rule for this bitmap's kind on `dc`.
    BOOL DrawWithGdi(platform::DeviceContext& dc, const RECT& dst, const RECT& src, DWORD rop);
    // The anti-aliased painter's rule: the image (or the handle) with its picture attributes.
    BOOL DrawWithGdiPlus(KGdiPlusPainter& painter, const RECT* dst, const RECT* src, DWORD rop,
                         int transparency, int colourMode, int brightness, int contrast, int colour);

  private:
    friend BOOL StretchBitmap(KBitmap*, int, int, BOOL, COLORREF, KPainter*);
    int DrawPackedDib(KPainter& painter, const RECT& dst);

    int kind_ = kPlain;
    int value_ = 0;
    platform::Bitmap handle_;
    platform::Bitmap mask_;
    std::unique_ptr<CBrightImageChannel> raster_;
    std::span<const uint8_t> dib_;
    std::span<const uint8_t> maskDib_;
    std::unique_ptr<platform::Picture> image_;
    int frameCount_ = 1;
    platform::Bitmap extra_;
};

// A catalogue's rendered thumbnail stored at `path` in the format its name asks for: through
// KBitmap::SaveToFile at quality 100, and when that fails through the raster image kit.
BOOL SaveCatalogueThumbnail(const platform::Picture& picture, const std::filesystem::path& path);
// Scales the bitmap in place to width x height (smoothly for an image; for a handle stretched, or centred
// on the background colour without stretch). 0 for a size that is not positive or already right, or a
// bitmap with nothing to scale.
BOOL StretchBitmap(KBitmap* bitmap, int width, int height, BOOL stretch, COLORREF background,
                   KPainter* painter);

// (59 R + 30 G + 11 B) / 100 in all three bytes; without keepGrey thresholded to black or white at 128.
COLORREF ToGrayColor(COLORREF colour, BOOL keepGrey);

// StretchBlt where the device can stretch, else (and when it fails) in bands of rows.
BOOL StretchBltSafe(platform::DeviceContext* dst, int x, int y, int width, int height,
                    platform::DeviceContext* src, int srcX, int srcY, int srcWidth, int srcHeight, DWORD rop);
// Destination and source rows of one band; zeros for an empty destination or source.
struct StretchBands {
    int destRows = 0;
    int srcRows = 0;
};
StretchBands BandsFor(int width, int height, int srcHeight);
BOOL StretchBltBanded(platform::DeviceContext* dst, int x, int y, int width, int height,
                      platform::DeviceContext* src, int srcX, int srcY, int srcWidth, int srcHeight,
                      DWORD rop);

// Off-screen bitmaps of the slide show.
void CreateFilledScreenBitmap(platform::Bitmap* bitmap, int width, int height, COLORREF colour);
void CreateScreenBitmap(platform::Bitmap* bitmap, int width, int height);
SIZE GetBitmapSize(const platform::Bitmap* bitmap);
void CopyBitmap(platform::Bitmap* dst, const platform::Bitmap* src);
SIZE GetGdiplusImageSize(const platform::Picture* image);
void ReplaceByClone(std::unique_ptr<platform::Picture>& slot, const platform::Picture& source);
void SetPictureFromBitmap(std::unique_ptr<platform::Picture>& slot, const platform::Bitmap& bitmap);

// The whole bitmap with its top-left corner at (x, y), only inside the context's clip.
BOOL DrawBitmap(platform::DeviceContext* dc, int x, int y, const platform::Bitmap* bitmap, DWORD rop);

// Icons in "Icons/kr" beside the program, else "Icons/en"; empty when in neither.
std::string ResolveIconPath(std::string_view name);
std::unique_ptr<KBitmap> LoadIconImage(std::string_view name, BOOL asGdiplus);

}  // namespace render
