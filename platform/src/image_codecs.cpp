// Decoding and encoding through the toolkit's image plugins. The format is chosen from the bytes by us,
// never guessed by the plugins, so that a block only reaches the decoder of its own kind.
#include <gif_lib.h>
#include <zlib.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>

#include "platform/byte_cursor.h"
#include "platform/image.h"
#include "platform/src/raster_common.h"

namespace platform {
namespace {

constexpr int kMaxFrames = 4096;

const char* PluginName(ImageFormat format) {
    switch (format) {
        case ImageFormat::Bmp:
            return "bmp";
        case ImageFormat::Jpeg:
            return "jpeg";
        case ImageFormat::Png:
            return "png";
        case ImageFormat::Gif:
            return "gif";
        case ImageFormat::Tiff:
            return "tiff";
        case ImageFormat::Unknown:
            break;
    }
    return nullptr;
}

int SourceBitsPerPixel(const QImage& image) {
    switch (image.format()) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
            return 1;
        case QImage::Format_Indexed8:
            return image.colorCount() <= 16 ? (image.colorCount() <= 2 ? 1 : 4) : 8;
        case QImage::Format_Grayscale8:
        case QImage::Format_Alpha8:
            return 8;
        case QImage::Format_RGB16:
        case QImage::Format_RGB555:
            return 16;
        case QImage::Format_RGB32:
        case QImage::Format_RGB888:
        case QImage::Format_BGR888:
            return 24;
        default:
            return image.hasAlphaChannel() ? 32 : 24;
    }
}

std::vector<uint32_t> ArgbPixels(const QImage& frame, int width, int height) {
    // 0xffRRGGBB rows are ARGB already: only other formats are converted.
    const bool direct = frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32;
    const QImage argb = direct ? frame : frame.convertToFormat(QImage::Format_ARGB32);
    std::vector<uint32_t> out(static_cast<size_t>(width) * height, 0u);
    const int w = std::min(width, argb.width()), h = std::min(height, argb.height());
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * width, argb.constScanLine(y), static_cast<size_t>(w) * 4);
    return out;
}

// Big-endian reads of the two formats whose headers we read ourselves; nothing past the end.
uint32_t Be(std::span<const uint8_t> b, size_t at, size_t n) {
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | b[at + i];
    return v;
}

// The size of a PNG file as the decoder reads it: a valid header, the chunks before the pixels whole,
// the palette a palette picture needs. Nothing where the decoder could think otherwise.
std::optional<std::pair<int, int>> PngHeaderSize(std::span<const uint8_t> b) {
    constexpr uint32_t kMaxSide = 1000000;  // the decoder's own limit
    if (b.size() < 33 || Be(b, 8, 4) != 13 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    const uint32_t w = Be(b, 16, 4), h = Be(b, 20, 4);
    const uint8_t depth = b[24], colour = b[25];
    const bool depthOk = colour == 0   ? depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16
                         : colour == 3 ? depth == 1 || depth == 2 || depth == 4 || depth == 8
                         : colour == 2 || colour == 4 || colour == 6 ? depth == 8 || depth == 16
                                                                     : false;
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || !depthOk || b[26] != 0 || b[27] != 0 || b[28] > 1)
        return std::nullopt;
    bool palette = false;
    for (size_t at = 8; b.size() - at >= 12;) {
        const uint32_t length = Be(b, at, 4);
        if (length > b.size() - at - 12) return std::nullopt;
        const uint8_t* type = b.data() + at + 4;
        const bool critical = (type[0] & 0x20) == 0;
        if (critical && crc32(0, type, uInt(length + 4)) != Be(b, at + 8 + length, 4)) return std::nullopt;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            if (colour == 3 && !palette) return std::nullopt;
            return std::pair{int(w), int(h)};
        }
        if (std::memcmp(type, "PLTE", 4) == 0) palette = true;
        else if (critical && at != 8) return std::nullopt;  // a critical chunk the decoder does not know
        at += 12 + size_t{length};
    }
    return std::nullopt;
}

// The size of a baseline, extended or progressive 8-bit JPEG from its frame header, the scan header
// following; other kinds are left to the decoder.
std::optional<std::pair<int, int>> JpegHeaderSize(std::span<const uint8_t> b) {
    constexpr uint32_t kMaxSide = 65500;  // the decoder's own limit
    std::optional<std::pair<int, int>> size;
    size_t at = 2;
    while (at < b.size()) {
        if (b[at] != 0xFF) return std::nullopt;
        while (at < b.size() && b[at] == 0xFF) ++at;  // fill bytes
        if (at >= b.size()) return std::nullopt;
        const uint8_t marker = b[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD8 || marker == 0xD9 || b.size() - at < 2) return std::nullopt;
        const uint32_t length = Be(b, at, 2);
        if (length < 2 || length > b.size() - at) return std::nullopt;
        if (marker == 0xDA) return size;  // the first scan: the frame must have come before it
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if ((marker != 0xC0 && marker != 0xC1 && marker != 0xC2) || size || length < 8) return std::nullopt;
            const uint32_t h = Be(b, at + 3, 2), w = Be(b, at + 5, 2), components = b[at + 7];
            if (b[at + 2] != 8 || h == 0 || w == 0 || h > kMaxSide || w > kMaxSide ||
                !(components == 1 || components == 3 || components == 4) || length != 8 + 3 * components)
                return std::nullopt;
            for (uint32_t c = 0; c < components; ++c) {
                const uint8_t sampling = b[at + 9 + 3 * c];
                if ((sampling >> 4) < 1 || (sampling >> 4) > 4 || (sampling & 15) < 1 || (sampling & 15) > 4)
                    return std::nullopt;
            }
            size = std::pair{int(w), int(h)};
        }
        at += length;
    }
    return std::nullopt;
}

// A reader over `bytes` for the plugin their first bytes name; the buffer holds the bytes in place.
struct PluginReader {
    QByteArray data;
    QBuffer buffer;
    std::optional<QImageReader> reader;

    explicit PluginReader(std::span<const uint8_t> bytes) {
        const char* plugin = PluginName(SniffImageFormat(bytes));
        if (!plugin || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return;
        data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                       static_cast<qsizetype>(bytes.size()));
        buffer.setBuffer(&data);
        if (!buffer.open(QIODevice::ReadOnly)) return;
        reader.emplace(&buffer, plugin);
        reader->setAutoTransform(false);
        reader->setDecideFormatFromContent(false);
    }
};

}  // namespace

ImageFormat SniffImageFormat(std::span<const uint8_t> b) {
    auto starts = [&](std::initializer_list<uint8_t> sig) {
        return b.size() >= sig.size() && std::equal(sig.begin(), sig.end(), b.begin());
    };
    if (starts({0xFF, 0xD8, 0xFF})) return ImageFormat::Jpeg;
    if (starts({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return ImageFormat::Png;
    if (starts({'G', 'I', 'F', '8'})) return ImageFormat::Gif;
    if (starts({'B', 'M'})) return ImageFormat::Bmp;
    if (starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42})) return ImageFormat::Tiff;
    return ImageFormat::Unknown;
}

std::optional<Picture> DecodePicture(std::span<const uint8_t> bytes) {
    PluginReader source(bytes);
    if (!source.reader) return std::nullopt;
    QImageReader& reader = *source.reader;
    std::optional<Picture> picture;
    for (int i = 0; i < kMaxFrames; ++i) {
        QImage frame;
        // A JPEG's rows are decoded straight into the picture's own pixels when the plugin takes the
        // image it is given: a large photograph is then neither allocated nor copied twice.
        std::vector<uint32_t> rows;
        const bool direct = i == 0 && SniffImageFormat(bytes) == ImageFormat::Jpeg &&
                            reader.imageFormat() == QImage::Format_RGB32 && reader.size().isValid() &&
                            int64_t{reader.size().width()} * reader.size().height() <= detail::kMaxPixels;
        if (direct) {
            rows.resize(static_cast<size_t>(reader.size().width()) * reader.size().height());
            frame = QImage(reinterpret_cast<uchar*>(rows.data()), reader.size().width(), reader.size().height(),
                           qsizetype{reader.size().width()} * 4, QImage::Format_RGB32);
        }
        if (!reader.read(&frame) || frame.isNull()) break;
        const int delay = std::max(reader.nextImageDelay(), 0);
        if (!picture) {
            const bool inPlace = direct && frame.constBits() == reinterpret_cast<const uchar*>(rows.data()) &&
                                 frame.format() == QImage::Format_RGB32 && frame.bytesPerLine() == frame.width() * 4 &&
                                 static_cast<size_t>(frame.width()) * frame.height() == rows.size();
            const int bits = SourceBitsPerPixel(frame);
            const bool alpha = frame.hasAlphaChannel();
            const int w = frame.width(), h = frame.height();
            std::vector<uint32_t> pixels = inPlace ? std::move(rows) : ArgbPixels(frame, w, h);
            frame = QImage();  // it may name the rows now owned by the picture
            picture.emplace(w, h, bits, alpha, std::move(pixels));
            picture->SetFrameDelay(0, delay);
        } else {
            picture->AddFrame(ImageFrame{ArgbPixels(frame, picture->Width(), picture->Height()), delay});
        }
        if (!reader.supportsAnimation() && reader.imageCount() <= 1) break;
    }
    return picture;
}

std::optional<std::pair<int, int>> HeaderPictureSize(std::span<const uint8_t> bytes) {
    const ImageFormat format = SniffImageFormat(bytes);
    return format == ImageFormat::Png    ? PngHeaderSize(bytes)
           : format == ImageFormat::Jpeg ? JpegHeaderSize(bytes)
                                         : std::nullopt;
}

std::optional<std::pair<int, int>> PictureSize(std::span<const uint8_t> bytes) {
    // Asking the plugins loads every one of them: the common kinds are read here.
    if (auto size = HeaderPictureSize(bytes)) return size;
    PluginReader source(bytes);
    if (!source.reader) return std::nullopt;
    const QSize size = source.reader->size();
    if (size.width() <= 0 || size.height() <= 0) return std::nullopt;
    return std::pair{size.width(), size.height()};
}

std::optional<Picture> DecodeJpegToSize(std::span<const uint8_t> bytes, int width, int height) {
    if (width <= 0 || height <= 0 || SniffImageFormat(bytes) != ImageFormat::Jpeg) return std::nullopt;
    if (int64_t{width} * height > detail::kMaxPixels) return std::nullopt;
    PluginReader source(bytes);
    if (!source.reader) return std::nullopt;
    QImageReader& reader = *source.reader;
    const QSize natural = reader.size();
    if (natural.width() <= 0 || natural.height() <= 0) return std::nullopt;
    // The decoder divides by 2, 4 or 8 while each side stays at or above its target; the last step to
    // the target is ours, as for any picture.
    int denom = 1;
    while (denom < 8 && natural.width() / (denom * 2) >= width && natural.height() / (denom * 2) >= height)
        denom *= 2;
    if (denom > 1) {
        reader.setScaledSize(QSize((natural.width() + denom - 1) / denom, (natural.height() + denom - 1) / denom));
        reader.setQuality(100);  // a smooth last step if the plugin's reduction comes out a pixel off
    }
    QImage frame;
    if (!reader.read(&frame) || frame.isNull()) return std::nullopt;
    Picture reduced(frame.width(), frame.height(), SourceBitsPerPixel(frame), frame.hasAlphaChannel(),
                    ArgbPixels(frame, frame.width(), frame.height()));
    if (reduced.Width() == width && reduced.Height() == height) return reduced;
    return reduced.Resampled(width, height);
}

std::optional<Picture> DecodePictureFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return DecodePicture(bytes);
}

std::optional<Picture> DecodePackedDib(std::span<const uint8_t> bytes) {
    // Give the rows their file header back and let the bitmap decoder read the whole.
    ByteReader r(bytes);
    const uint32_t headerSize = r.u32();
    if (!r.ok() || headerSize < 12 || headerSize > bytes.size()) return std::nullopt;
    uint32_t bitCount = 0, compression = 0, colours = 0, entrySize = 4, masks = 0;
    int64_t width = 0, height = 0;
    if (headerSize == 12) {
        width = r.u16();
        height = r.u16();
        r.skip(2);
        bitCount = r.u16();
        entrySize = 3;
    } else {
        if (headerSize < 40) return std::nullopt;
        width = r.i32();
        height = r.i32();
        r.skip(2);
        bitCount = r.u16();
        compression = r.u32();
        r.skip(12);
        colours = r.u32();
        if (headerSize == 40 && compression == 3) masks = 12;
        if (headerSize == 40 && compression == 6) masks = 16;
    }
    if (!r.ok() || bitCount == 0 || bitCount > 32) return std::nullopt;
    if (colours == 0 && bitCount <= 8) colours = 1u << bitCount;
    if (colours > 256 && bitCount <= 8) return std::nullopt;
    const uint64_t offset = 14 + uint64_t{headerSize} + masks + uint64_t{colours} * entrySize;
    if (offset > bytes.size() + 14 || width <= 0 || height == 0) return std::nullopt;
    // The rows must be there before anything is allocated for them: uncompressed rows take their whole
    // size, run-length pairs stand for at most 255 pixels.
    const int64_t rows = height < 0 ? -height : height;
    const int64_t available = static_cast<int64_t>(bytes.size() + 14 - offset);
    if (compression == 1 || compression == 2) {
        if (width * rows > available * 128) return std::nullopt;
    } else if (compression == 0 || compression == 3 || compression == 6) {
        // Divide rather than multiply: a wide and tall header would overflow the product.
        const int64_t rowBytes = (width * bitCount + 31) / 32 * 4;
        if (rowBytes > available / rows) return std::nullopt;
    } else {
        return std::nullopt;
    }
    std::vector<uint8_t> file;
    file.reserve(bytes.size() + 14);
    const uint64_t total = bytes.size() + 14;
    file.push_back('B');
    file.push_back('M');
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(total >> (8 * i)));
    file.insert(file.end(), 4, 0);
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(offset >> (8 * i)));
    file.insert(file.end(), bytes.begin(), bytes.end());
    return DecodePicture(file);
}

namespace {

int AppendGifBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// GIF through the format's own library: the colours reduced to at most 256 by its quantizer, one entry
// kept for the transparent pixels when the picture has any (alpha below one half).
bool EncodeGif(const Picture& picture, std::vector<uint8_t>& out) {
    const int w = picture.Width(), h = picture.Height();
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) return false;
    const auto px = picture.Pixels();
    const size_t n = size_t(w) * size_t(h);
    if (px.size() < n) return false;
    std::vector<GifByteType> red(n), green(n), blue(n), index(n);
    bool transparent = false;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = px[i];
        red[i] = GifByteType(p >> 16);
        green[i] = GifByteType(p >> 8);
        blue[i] = GifByteType(p);
        if (picture.HasAlpha() && (p >> 24) < 128) transparent = true;
    }
    int colours = transparent ? 255 : 256;
    std::vector<GifColorType> palette(256);
    if (GifQuantizeBuffer(unsigned(w), unsigned(h), &colours, red.data(), green.data(), blue.data(), index.data(),
                          palette.data()) != GIF_OK)
        return false;
    // The quantizer works on five bits of each primary: each entry becomes the mean of the colours it
    // stands for, so that a picture of few colours keeps them exactly (white stays white).
    {
        std::vector<uint64_t> sums(256 * 3, 0), counts(256, 0);
        for (size_t i = 0; i < n; ++i) {
            const size_t k = index[i];
            sums[k * 3] += red[i], sums[k * 3 + 1] += green[i], sums[k * 3 + 2] += blue[i];
            ++counts[k];
        }
        for (int k = 0; k < colours; ++k)
            if (counts[size_t(k)]) {
                palette[size_t(k)].Red = GifByteType(sums[size_t(k) * 3] / counts[size_t(k)]);
                palette[size_t(k)].Green = GifByteType(sums[size_t(k) * 3 + 1] / counts[size_t(k)]);
                palette[size_t(k)].Blue = GifByteType(sums[size_t(k) * 3 + 2] / counts[size_t(k)]);
            }
    }
    const int clear = transparent ? colours : -1;
    if (transparent)
        for (size_t i = 0; i < n; ++i)
            if ((px[i] >> 24) < 128) index[i] = GifByteType(clear);
    int size = 2;
    while (size < colours + (transparent ? 1 : 0)) size *= 2;
    ColorMapObject* map = GifMakeMapObject(size, palette.data());
    if (!map) return false;
    std::vector<uint8_t> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, AppendGifBytes, &error);
    bool ok = gif != nullptr;
    if (ok) {
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, w, h, GifBitSize(size), 0, map) == GIF_OK;
        if (ok && transparent) {
            GraphicsControlBlock control{};
            control.DisposalMode = DISPOSAL_UNSPECIFIED;
            control.TransparentColor = clear;
            GifByteType extension[4];
            const size_t length = EGifGCBToExtension(&control, extension);
            ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
        }
        ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < h; ++y) ok = EGifPutLine(gif, index.data() + size_t(y) * size_t(w), w) == GIF_OK;
        ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    }
    GifFreeMapObject(map);
    if (!ok) return false;
    out = std::move(bytes);
    return true;
}

}  // namespace

bool EncodePicture(const Picture& picture, std::string_view mimeType, std::vector<uint8_t>& out) {
    if (mimeType == "image/gif") return !picture.IsEmpty() && EncodeGif(picture, out);
    const char* plugin = mimeType == "image/bmp"    ? "bmp"
                         : mimeType == "image/jpeg" ? "jpeg"
                         : mimeType == "image/png"  ? "png"
                         : mimeType == "image/tiff" ? "tiff"
                                                    : nullptr;
    if (!plugin || picture.IsEmpty()) return false;
    auto px = picture.Pixels();
    QImage image(reinterpret_cast<const uchar*>(px.data()), picture.Width(), picture.Height(),
                 picture.Width() * 4, QImage::Format_ARGB32);
    // Formats without alpha get the colours as they stand, like a copy onto an opaque surface.
    if (!picture.HasAlpha() || std::string_view(plugin) == "jpeg" || std::string_view(plugin) == "bmp")
        image = image.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return false;
    QImageWriter writer(&buffer, plugin);
    if (!writer.write(image)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool SavePicture(const Picture& picture, std::string_view mimeType, const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    if (!EncodePicture(picture, mimeType, bytes)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace platform
