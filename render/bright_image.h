#pragma once
// The raster image through which bitmaps are written as TGA or PCX files: one or more channels, each a
// bottom-up pixel buffer of 1, 4, 8, 24 or 32 bits with rows padded to 32 bits and, for 1, 4 and 8 bits,
// a colour table.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "docmodel/image_kit.h"
#include "platform/bitmap.h"
#include "types/wintypes.h"

namespace render {

class KBitmap;

// The pixels of a bitmap as the system's bitmap queries give them: rows top-down, each padded to 16 bits,
// and for 1, 4 and 8 bits per pixel the bitmap's colour table (entries blue, green, red, 0 as
// little-endian words). 16-bit pixels are 5-6-5.
struct BitmapSource {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;  // planes x bits of a pixel
    std::vector<uint8_t> bits;
    std::vector<uint32_t> colourTable;

    int WidthBytes() const { return (width * bitsPerPixel + 15) / 16 * 2; }
};

// The source form of a platform bitmap (32 bits per pixel); empty for the null bitmap.
std::optional<BitmapSource> SourceOfBitmap(const platform::Bitmap& bitmap);

class CBrightImageChannelBase {
  public:
    CBrightImageChannelBase() = default;
    virtual ~CBrightImageChannelBase() = default;
    CBrightImageChannelBase(const CBrightImageChannelBase&) = delete;
    CBrightImageChannelBase& operator=(const CBrightImageChannelBase&) = delete;

    // `sourceTable` entries are blue, green, red, 0 as little-endian words.
    int Create(int width, int height, int bitsPerPixel, COLORREF background, BOOL greyTable = FALSE,
               int entryCount = 0, const uint32_t* sourceTable = nullptr);
    // Null answers 0 (a bitmap the system does not know).
    BOOL FromBitmap(const BitmapSource* bitmap, BOOL copyPixels);
    void Restride(int sourceStride);
    void FlipVertical();
    uint8_t* PixelAddress(int x, int y);
    uint32_t GetPixel(int x, int y) const;
    BOOL SetPixel(int x, int y, uint32_t value);
    int NearestTableIndex(COLORREF colour) const;
    void Fill(uint32_t value);
    void ToDibRecord(docmodel::DibRecord& out) const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bits_; }
    int TableSize() const { return tableSize_; }
    int Stride() const { return stride_; }
    int DataSize() const { return dataSize_; }
    uint32_t BackgroundValue() const { return backgroundValue_; }
    std::span<const uint8_t> Data() const { return data_; }
    std::span<const uint32_t> Table() const { return table_; }

  protected:
    int width_ = 0;
    int height_ = 0;
    int bits_ = 0;
    int tableSize_ = 0;
    int bytesPerPixel_ = 0;
    std::vector<uint32_t> table_;
    std::vector<uint8_t> data_;
    COLORREF background_ = 0xFFFFFF;
    uint32_t backgroundValue_ = 0;
    uint8_t transparentIndex_ = 0;
    int stride_ = 0;
    int dataSize_ = 0;
};

class CBrightImageChannel : public CBrightImageChannelBase {
  public:
    CBrightImageChannel() = default;
    int value = 1;
};

class CBrightImage {
  public:
    CBrightImage() = default;
    virtual ~CBrightImage() = default;
    CBrightImage(const CBrightImage&) = delete;
    CBrightImage& operator=(const CBrightImage&) = delete;

    int SetChannelCount(int n);
    BOOL FromBitmap(const BitmapSource* bitmap);
    BOOL SaveViaImageKit(std::string_view path, int fileType, int quality);

    int ChannelCount() const { return static_cast<int>(channels_.size()); }
    CBrightImageChannelBase* Channel(int i) const { return channels_.at(i).get(); }
    int Width() const { return width_; }
    int Height() const { return height_; }

  private:
    std::vector<std::unique_ptr<CBrightImageChannelBase>> channels_;
    int current_ = 0;
    int width_ = 0;
    int height_ = 0;
};

// Writes a bitmap as TGA or PCX by the path's type. 0 for a null bitmap, other types and write failures.
BOOL SaveBitmapViaImageKit(const platform::Bitmap* bitmap, std::string_view path, int quality);
BOOL SaveBitmapViaImageKit(const BitmapSource* bitmap, std::string_view path, int quality);

// The system has no picture loader behind these; both answer null.
std::unique_ptr<platform::Bitmap> LoadPictureAsBitmap(std::string_view path, BOOL grey);
std::unique_ptr<KBitmap> LoadPictureAsKBitmap(std::string_view path, BOOL grey);

}  // namespace render
