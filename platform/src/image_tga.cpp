// TGA: colour-mapped (1, 9), true-colour (2, 10) and grey (3, 11) images, 8 to 32 bits.
#include <algorithm>
#include <array>

#include "platform/byte_cursor.h"
#include "raster_common.h"

namespace platform {
namespace {

// Reads TGA bytes into a Picture and writes a DibRaster out as TGA. The decoder checks the header,
// loads the colour map if there is one, expands the pixels in file order, and then places them
// according to the origin bits. Map entries and direct pixels share one colour reader, which
// advances the same cursor, so id, map and pixels must be consumed in that order. The encoder
// writes one-byte indexes with a 24-bit map, or plain 24-bit colour, with optional run-length
// packets.
uint32_t ReadTgaColour(ByteReader& r, int depth, bool alpha) {
    switch (depth) {
        case 8: {
            const uint8_t v = r.u8();
            return detail::Opaque(v, v, v);
        }
        case 15:
        case 16: {
            const uint16_t v = r.u16();
            // Repeating the top bits in the low ones stretches 5 bits over the full range: 31
            // becomes 255 and 16 becomes 132.
            auto expand = [](unsigned c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
            return detail::Opaque(expand((v >> 10) & 31), expand((v >> 5) & 31), expand(v & 31));
        }
        case 24: {
            const uint8_t b = r.u8(), g = r.u8(), rd = r.u8();
            return detail::Opaque(rd, g, b);
        }
        case 32: {
            const uint8_t b = r.u8(), g = r.u8(), rd = r.u8(), a = r.u8();
            // The fourth byte is read even when alpha is off, so the cursor still moves a whole
            // pixel.
            return (uint32_t{alpha ? a : uint8_t{255}} << 24) | (uint32_t{rd} << 16) | (uint32_t{g} << 8) | b;
        }
    }
    r.take(SIZE_MAX);  // unknown depth: fail the cursor
    return 0;
}

}  // namespace

std::optional<Picture> DecodeTga(std::span<const uint8_t> bytes) {
    ByteReader r(bytes);
    const uint8_t idLength = r.u8(), mapType = r.u8(), type = r.u8();
    const uint16_t mapFirst = r.u16(), mapLength = r.u16();
    const uint8_t mapDepth = r.u8();
    r.skip(4);  // origin
    const int width = r.u16(), height = r.u16();
    const int depth = r.u8();
    const uint8_t descriptor = r.u8();
    if (!r.ok() || width == 0 || height == 0 || int64_t{width} * height > detail::kMaxPixels)
        return std::nullopt;
    const int baseType = type & 7;
    const bool rle = (type & 8) != 0;
    // The mask rejects stray type bits that the low three bits would hide: 33 looks like type 1
    // but has 0x20 set.
    if (baseType < 1 || baseType > 3 || (type & ~0xB) != 0 || mapType > 1) return std::nullopt;
    const bool alphaBits = (descriptor & 0x0F) != 0;
    r.skip(idLength);

    std::vector<uint32_t> map;
    if (mapType == 1) {
        if (mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32) return std::nullopt;
        // The map is sized from index 0 so pixel values can index it directly. With mapFirst 10
        // and mapLength 5 it has 15 entries, and the first ten stay opaque black.
        map.resize(size_t{mapFirst} + mapLength, 0xFF000000u);
        // The map is read even for images that do not use it, because the pixels come after it.
        for (size_t i = 0; i < mapLength; ++i) map[mapFirst + i] = ReadTgaColour(r, mapDepth, alphaBits);
        if (!r.ok()) return std::nullopt;
    }
    bool hasAlpha = false;
    if (baseType == 1) {
        if (mapType != 1 || (depth != 8 && depth != 16)) return std::nullopt;
        hasAlpha = mapDepth == 32 && alphaBits;
    } else if (baseType == 2) {
        if (depth != 15 && depth != 16 && depth != 24 && depth != 32) return std::nullopt;
        hasAlpha = depth == 32 && alphaBits;
    } else if (depth != 8) {
        return std::nullopt;
    }

    const size_t count = static_cast<size_t>(width) * height;
    // Rounds up to whole bytes, so 15-bit pixels count as 2.
    const int bytesPerPixel = (depth + 7) / 8;
    // Every pixel costs at least one byte of input, or a packet byte per 128 pixels when run-length.
    if ((rle ? r.remaining() * 128 : r.remaining() / bytesPerPixel) < count) return std::nullopt;

    auto readPixel = [&]() -> uint32_t {
        if (baseType == 1) {
            const unsigned index = depth == 8 ? r.u8() : r.u16();
            // An index past the end of the map yields opaque black instead of failing the image.
            return index < map.size() ? map[index] : 0xFF000000u;
        }
        return ReadTgaColour(r, baseType == 3 ? 8 : depth, hasAlpha);
    };
    // Pixels stay in file order here, so packets may run across row ends.
    std::vector<uint32_t> stream(count);
    for (size_t i = 0; i < count && r.ok();) {
        if (!rle) {
            stream[i++] = readPixel();
            continue;
        }
        const uint8_t packet = r.u8();
        // The low seven bits hold the count minus one: 0x83 repeats one pixel four times. The
        // count is cut to the pixels still due, so an overlong last packet cannot overrun the
        // stream.
        const size_t n = std::min<size_t>((packet & 0x7F) + 1, count - i);
        if (packet & 0x80) {
            const uint32_t v = readPixel();
            std::fill_n(stream.begin() + i, n, v);
            i += n;
        } else {
            for (size_t k = 0; k < n; ++k) stream[i++] = readPixel();
        }
    }
    // Input that ends early drops the whole picture; no partial image is returned.
    if (!r.ok()) return std::nullopt;

    // The depth passed on is 8 for every mapped image, even with 16-bit indexes, and 15 is passed
    // as 16.
    Picture picture(width, height, baseType == 1 || baseType == 3 ? 8 : (depth == 15 ? 16 : depth), hasAlpha);
    auto px = picture.Pixels();
    const bool topDown = (descriptor & 0x20) != 0, rightToLeft = (descriptor & 0x10) != 0;
    for (int y = 0; y < height; ++y) {
        // Without the top-down bit the first stored row is the bottom one: in a 10-row image, y =
        // 0 goes to row 9.
        const int row = topDown ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const int col = rightToLeft ? width - 1 - x : x;
            px[static_cast<size_t>(row) * width + col] = stream[static_cast<size_t>(y) * width + x];
        }
    }
    return picture;
}

std::vector<uint8_t> EncodeTga(const DibRaster& raster, bool runLength) {
    if (!detail::RasterIsWellFormed(raster)) return {};
    const bool mapped = raster.bitsPerPixel <= 8;
    // The map covers every index the depth allows, 16 entries for 4 bits, and those missing from
    // the palette are written as 0.
    const int mapLength = mapped ? 1 << raster.bitsPerPixel : 0;
    ByteWriter out;
    out.u8(0);                                       // no id
    out.u8(mapped ? 1 : 0);                          // colour map present
    out.u8((mapped ? 1 : 2) | (runLength ? 8 : 0));  // image type
    out.u16(0);                                      // first map entry
    out.u16(mapLength);
    out.u8(mapped ? 24 : 0);
    out.u16(0);
    out.u16(0);
    out.u16(raster.width);
    out.u16(raster.height);
    out.u8(mapped ? 8 : 24);
    out.u8(0);  // bottom-up rows, as the raster holds them
    for (int i = 0; i < mapLength; ++i) {
        const uint32_t c = i < static_cast<int>(raster.palette.size()) ? raster.palette[i] : 0;
        out.u8(c);
        out.u8(c >> 8);
        out.u8(c >> 16);
    }
    // Mapped pixels take one byte even at 1 or 4 bits; others are written low byte first, the
    // blue, green, red order the reader expects.
    auto putPixel = [&](uint32_t v) {
        out.u8(v);
        if (!mapped) {
            out.u8(v >> 8);
            out.u8(v >> 16);
        }
    };
    for (int y = 0; y < raster.height; ++y) {
        const uint8_t* row = raster.rows.data() + static_cast<size_t>(y) * raster.Stride();
        if (!runLength) {
            for (int x = 0; x < raster.width; ++x) putPixel(detail::DibIndex(row, x, raster.bitsPerPixel));
            continue;
        }
        // Packets never cross rows, so every row can be read on its own.
        for (int x = 0; x < raster.width;) {
            const uint32_t v = detail::DibIndex(row, x, raster.bitsPerPixel);
            // A packet holds at most 128 pixels because its count has seven bits. A run of 5 is
            // written as 0x84 and one pixel.
            int run = 1;
            while (x + run < raster.width && run < 128 &&
                   detail::DibIndex(row, x + run, raster.bitsPerPixel) == v)
                ++run;
            if (run > 1) {
                out.u8(0x80 | (run - 1));
                putPixel(v);
                x += run;
                continue;
            }
            // The first pixel needs no test, since a run of 1 means the next one differs or the
            // row has ended. The packet then grows until two equal pixels lie ahead, leaving them
            // for a run: A B C C gives a raw packet of 2, then a run of 2.
            int raw = 1;
            while (
                x + raw < raster.width && raw < 128 &&
                (x + raw + 1 >= raster.width || detail::DibIndex(row, x + raw, raster.bitsPerPixel) !=
                                                    detail::DibIndex(row, x + raw + 1, raster.bitsPerPixel)))
                ++raw;
            out.u8(raw - 1);
            for (int k = 0; k < raw; ++k) putPixel(detail::DibIndex(row, x + k, raster.bitsPerPixel));
            x += raw;
        }
    }
    return out.take();
}

}  // namespace platform
