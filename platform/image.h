#pragma once
// The image service: decoding picture files into plain pixel buffers and encoding them again.
// JPEG, PNG, GIF (every frame), BMP and TIFF go through the toolkit's image plugins; packed DIBs, TGA and
// PCX are read and written by our own code. Pixels are 0xAARRGGBB with straight (not premultiplied)
// alpha, rows top-down.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct ImageFrame {
    std::vector<uint32_t> pixels;  // width x height
    int delayMs = 0;               // how long the frame shows in an animation; 0 for stills
};

// A decoded picture with one or more frames of one size, like the image objects of the system's
// graphics library: the source's pixel format is remembered for size estimates and reports.
class Picture {
  public:
    Picture() = default;
    // One transparent-black frame of the given size (sizes below 0 become 0).
    Picture(int width, int height, int bitsPerPixel = 32, bool hasAlpha = true);
    // One frame holding `pixels` (width x height of them; a short or long vector is cleared or cut).
    Picture(int width, int height, int bitsPerPixel, bool hasAlpha, std::vector<uint32_t> pixels);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsEmpty() const { return width_ <= 0 || height_ <= 0 || frames_.empty(); }
    // Bits per pixel of the source (1, 4, 8, 16, 24, 32).
    int BitsPerPixel() const { return bitsPerPixel_; }
    bool HasAlpha() const { return hasAlpha_; }
    void SetFormat(int bitsPerPixel, bool hasAlpha);

    int FrameCount() const { return static_cast<int>(frames_.size()); }
    int ActiveFrame() const { return active_; }
    // Makes frame `index` the one that pixels come from; other indices are ignored.
    void SelectFrame(int index);
    const ImageFrame& Frame(int index) const { return frames_.at(index); }
    void AddFrame(ImageFrame frame);  // pixels beyond the picture's size are dropped, missing ones clear
    void SetFrameDelay(int index, int delayMs);

    // The active frame.
    std::span<const uint32_t> Pixels() const;
    std::span<uint32_t> Pixels();
    uint32_t Pixel(int x, int y) const;  // 0 outside
    void SetPixel(int x, int y, uint32_t argb);

    // The area (x, y, width, height) of the active frame, clipped to the picture; nothing when the
    // clipped area is empty.
    std::optional<Picture> Crop(int x, int y, int width, int height) const;
    // The active frame scaled to width x height with smooth (area-averaging) filtering; nothing for a
    // size that is not positive.
    std::optional<Picture> Resampled(int width, int height) const;

  private:
    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 32;
    bool hasAlpha_ = false;
    int active_ = 0;
    std::vector<ImageFrame> frames_;
};

// Which decoder a byte block goes to, told by its first bytes.
enum class ImageFormat { Unknown, Bmp, Jpeg, Png, Gif, Tiff };
ImageFormat SniffImageFormat(std::span<const uint8_t> bytes);

// Decodes a JPEG, PNG, GIF, BMP or TIFF file held in memory; nothing for other or damaged data.
std::optional<Picture> DecodePicture(std::span<const uint8_t> bytes);
std::optional<Picture> DecodePictureFile(const std::filesystem::path& path);
// The width and height a decode would give, read from the file's header without decoding its pixels.
std::optional<std::pair<int, int>> PictureSize(std::span<const uint8_t> bytes);
// The size read by us from a PNG or JPEG header, without the plugins; nothing where only the decoder
// can tell (other formats, kinds of JPEG it reads otherwise, damaged headers).
std::optional<std::pair<int, int>> HeaderPictureSize(std::span<const uint8_t> bytes);
// The first frame at width x height, as DecodePicture and Resampled would give it; a JPEG larger than
// that is decoded at a reduced size first (the format's own scaled decoding), which takes a fraction
// of the time and memory. Nothing for other formats, damaged data or a size that is not positive.
std::optional<Picture> DecodeJpegToSize(std::span<const uint8_t> bytes, int width, int height);
// A packed device-independent bitmap: info header, masks, colour table and rows, no file header.
std::optional<Picture> DecodePackedDib(std::span<const uint8_t> bytes);

// Writes the active frame in the format of `mimeType` ("image/bmp", "image/gif", "image/jpeg",
// "image/png", "image/tiff"); any other type fails (false, nothing written). GIF takes at most 256
// colours, one of them for transparent pixels when there are any.
bool EncodePicture(const Picture& picture, std::string_view mimeType, std::vector<uint8_t>& out);
bool SavePicture(const Picture& picture, std::string_view mimeType, const std::filesystem::path& path);

// A bottom-up raster as device-independent bitmaps hold it: rows padded to 32 bits, 24-bit pixels as
// blue, green, red bytes, 1/4/8-bit pixels as colour-table indices (the leftmost pixel in the highest
// bits).
struct DibRaster {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;          // 1, 4, 8 or 24
    std::vector<uint32_t> palette;  // 0x00RRGGBB, for the indexed formats
    std::vector<uint8_t> rows;      // Stride() x height bytes, the bottom row first

    int Stride() const { return (width * bitsPerPixel + 31) / 32 * 4; }
};

// TGA (colour-mapped, true-colour and grey, uncompressed or run-length encoded) and PCX (1, 4, 8 and 24
// bits) of our own.
std::optional<Picture> DecodeTga(std::span<const uint8_t> bytes);
std::optional<Picture> DecodePcx(std::span<const uint8_t> bytes);
// Empty when the raster is malformed (size, depth, palette or rows not matching).
std::vector<uint8_t> EncodeTga(const DibRaster& raster, bool runLength = false);
std::vector<uint8_t> EncodePcx(const DibRaster& raster);

}  // namespace platform
