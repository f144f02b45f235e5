// PCX: 1-bit (one or four planes), 4-bit, 8-bit with the 256-colour table at the end, 24 and 32 bits
// as three or four 8-bit planes; run-length encoded or plain.
#include <algorithm>
#include <array>

#include "platform/byte_cursor.h"
#include "raster_common.h"

namespace platform {
namespace {

// Reads PCX bytes into a Picture and writes a DibRaster out as PCX. The decoder checks the header,
// expands all scanlines into one buffer, settles the palette, and only then turns each pixel into
// a 32-bit colour. The encoder splits each row into byte or bit planes, compresses them plane by
// plane, and puts a 256-colour palette last. Both sides rely on pixel data starting right after
// the fixed-size header.
constexpr size_t kHeaderSize = 128;
constexpr size_t kTailPalette = 769;  // the marker 12 and 256 RGB entries

}  // namespace

std::optional<Picture> DecodePcx(std::span<const uint8_t> bytes) {
    ByteReader r(bytes);
    const uint8_t maker = r.u8();
    r.u8();  // version
    const uint8_t encoding = r.u8(), bits = r.u8();
    const int xMin = r.u16(), yMin = r.u16(), xMax = r.u16(), yMax = r.u16();
    r.skip(4);  // resolution
    const auto headerPalette = r.take(48);
    r.skip(1);
    const int planes = r.u8();
    const int lineBytes = r.u16();
    if (!r.ok() || maker != 0x0A || encoding > 1 || xMax < xMin || yMax < yMin) return std::nullopt;
    // The header bounds are inclusive: 0 to 319 means 320 pixels.
    const int width = xMax - xMin + 1, height = yMax - yMin + 1;
    const bool mono = bits == 1 && planes == 1, planar16 = bits == 1 && planes == 4,
               packed16 = bits == 4 && planes == 1, indexed = bits == 8 && planes == 1,
               rgb = bits == 8 && (planes == 3 || planes == 4);
    if (!(mono || planar16 || packed16 || indexed || rgb)) return std::nullopt;
    // The 64-bit products cannot overflow for 16-bit header fields. The second test keeps the
    // plane offsets used below inside a line: 10 pixels at 4 bits need 40 bits, so lineBytes must
    // be at least 5.
    if (int64_t{width} * height > detail::kMaxPixels || int64_t{lineBytes} * 8 < int64_t{width} * bits)
        return std::nullopt;
    const size_t scanline = static_cast<size_t>(lineBytes) * planes;
    // The size is compared with the input before the buffer is allocated, so a short file cannot
    // claim a huge image: 64000 decoded bytes need at least 2000 bytes of file.
    const size_t total = scanline * height;
    // A run of 63 bytes costs two bytes of input.
    if (bytes.size() <= kHeaderSize || total / 32 > bytes.size()) return std::nullopt;

    std::vector<uint8_t> data(total);
    r.seek(kHeaderSize);
    // Scanlines are decoded as one continuous stream, so a run may cross a plane or row boundary.
    for (size_t i = 0; i < total;) {
        const uint8_t b = r.u8();
        if (!r.ok()) return std::nullopt;
        // Two set top bits mark a run whose low six bits are the count: 0xC5 0x07 gives five 7s.
        // In plain data the same byte is an ordinary value.
        if (encoding == 1 && (b & 0xC0) == 0xC0) {
            // Clamping stops a long last run from writing past the buffer. A count of zero writes
            // nothing but still uses up its value byte.
            const size_t n = std::min<size_t>(b & 0x3F, total - i);
            const uint8_t v = r.u8();
            std::fill_n(data.begin() + i, n, v);
            i += n;
        } else {
            data[i++] = b;
        }
    }
    // Catches a final run whose value byte was cut off, which the check inside the loop does not
    // see.
    if (!r.ok()) return std::nullopt;

    std::array<uint32_t, 256> palette{};
    for (int i = 0; i < 16; ++i)
        palette[i] = detail::Opaque(headerPalette[3 * i], headerPalette[3 * i + 1], headerPalette[3 * i + 2]);
    // Two equal entries would make the whole image one colour, so black for 0 and white for 1 are
    // used instead.
    if (mono && palette[0] == palette[1]) {
        palette[0] = detail::Opaque(0, 0, 0);
        palette[1] = detail::Opaque(255, 255, 255);
    }
    if (indexed) {
        // The palette is found by counting back from the end of the file, not from where decoding
        // stopped. Without the marker the indexes become greys, so 200 gives (200, 200, 200).
        if (bytes.size() >= kHeaderSize + kTailPalette && bytes[bytes.size() - kTailPalette] == 12) {
            const auto tail = bytes.subspan(bytes.size() - kTailPalette + 1);
            for (int i = 0; i < 256; ++i)
                palette[i] = detail::Opaque(tail[3 * i], tail[3 * i + 1], tail[3 * i + 2]);
        } else {
            for (int i = 0; i < 256; ++i) palette[i] = detail::Opaque(i, i, i);
        }
    }

    const bool alpha = rgb && planes == 4;
    Picture picture(width, height,
                    mono                     ? 1
                    : (planar16 || packed16) ? 4
                    : indexed                ? 8
                    : alpha                  ? 32
                                             : 24,
                    alpha);
    auto px = picture.Pixels();
    for (int y = 0; y < height; ++y) {
        // Planes lie one after another within a scanline, each lineBytes long.
        const uint8_t* line = data.data() + scanline * y;
        for (int x = 0; x < width; ++x) {
            uint32_t v;
            if (mono) {
                // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
                v = palette[(line[x >> 3] >> (7 - (x & 7))) & 1];
            } else if (planar16) {
                unsigned index = 0;
                // Plane p supplies bit p of the index, so bits 1, 0, 1, 0 from planes 0 to 3 give
                // 5.
                for (int p = 0; p < 4; ++p)
                    index |= ((line[p * lineBytes + (x >> 3)] >> (7 - (x & 7))) & 1u) << p;
                v = palette[index];
            } else if (packed16) {
                // Even pixels take the high nibble: 0x3A holds 3, then 10.
                v = palette[(x & 1) ? (line[x >> 1] & 0xF) : (line[x >> 1] >> 4)];
            } else if (indexed) {
                v = palette[line[x]];
            } else {
                v = detail::Opaque(line[x], line[lineBytes + x], line[2 * lineBytes + x]);
                if (alpha) v = (v & 0x00FFFFFFu) | (uint32_t{line[3 * lineBytes + x]} << 24);
            }
            px[static_cast<size_t>(y) * width + x] = v;
        }
    }
    return picture;
}

std::vector<uint8_t> EncodePcx(const DibRaster& raster) {
    if (!detail::RasterIsWellFormed(raster)) return {};
    const int depth = raster.bitsPerPixel;
    // 16 colours are written as four bit planes, the form every reader knows.
    const int planes = depth == 24 ? 3 : depth == 4 ? 4 : 1;
    const int planeBits = depth == 24 || depth == 8 ? 8 : 1;
    // Rounds each plane's line up to an even number of bytes: 9 one-bit pixels take 2 bytes, 5
    // eight-bit pixels take 6.
    const int lineBytes = (raster.width * planeBits + 15) / 16 * 2;
    // Entries missing from a short palette are written as 0.
    auto paletteAt = [&](int i) {
        return i < static_cast<int>(raster.palette.size()) ? raster.palette[i] : 0u;
    };

    ByteWriter out;
    out.u8(0x0A);
    out.u8(5);
    out.u8(1);
    out.u8(planeBits);
    out.u16(0);
    out.u16(0);
    out.u16(raster.width - 1);
    out.u16(raster.height - 1);
    out.u16(96);
    out.u16(96);
    for (int i = 0; i < 16; ++i) {
        const uint32_t c = depth <= 4 ? paletteAt(i) : 0;
        out.u8(c >> 16);
        out.u8(c >> 8);
        out.u8(c);
    }
    out.u8(0);
    out.u8(planes);
    out.u16(lineBytes);
    out.u16(depth == 8 && raster.palette.empty() ? 2 : 1);
    // 70 bytes are written by now, so 58 zeros bring the pixel data to the offset the decoder
    // seeks to.
    out.zeros(kHeaderSize - out.size());

    std::vector<uint8_t> line(static_cast<size_t>(lineBytes) * planes);
    for (int y = 0; y < raster.height; ++y) {
        // Bits are only ORed in below, so leftovers from the previous row must be cleared first.
        std::fill(line.begin(), line.end(), 0);
        // PCX rows run top-down.
        const uint8_t* row =
            raster.rows.data() + static_cast<size_t>(raster.height - 1 - y) * raster.Stride();
        for (int x = 0; x < raster.width; ++x) {
            const uint32_t v = detail::DibIndex(row, x, depth);
            if (depth == 24) {
                line[x] = static_cast<uint8_t>(v >> 16);
                line[lineBytes + x] = static_cast<uint8_t>(v >> 8);
                line[2 * lineBytes + x] = static_cast<uint8_t>(v);
            } else if (depth == 8) {
                line[x] = static_cast<uint8_t>(v);
            } else {
                // Index 5 at x = 10 sets bit 0x20 of byte 1 in planes 0 and 2.
                for (int p = 0; p < planes; ++p)
                    if (v & (1u << p))
                        line[p * lineBytes + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
            }
        }
        // Runs stay within one plane's line.
        for (int p = 0; p < planes; ++p) {
            const uint8_t* plane = line.data() + static_cast<size_t>(p) * lineBytes;
            for (int i = 0; i < lineBytes;) {
                int run = 1;
                while (i + run < lineBytes && run < 63 && plane[i + run] == plane[i]) ++run;
                // A lone byte of 0xC0 or above also needs a count, or it would be read back as a
                // run: 0xD0 becomes 0xC1 0xD0.
                if (run > 1 || (plane[i] & 0xC0) == 0xC0) out.u8(0xC0 | run);
                out.u8(plane[i]);
                i += run;
            }
        }
    }
    if (depth == 8) {
        out.u8(12);
        for (int i = 0; i < 256; ++i) {
            // With no palette the entries form a grey ramp: 128 gives 0x808080.
            const uint32_t c = raster.palette.empty() ? 0x010101u * i : paletteAt(i);
            out.u8(c >> 16);
            out.u8(c >> 8);
            out.u8(c);
        }
    }
    return out.take();
}

}  // namespace platform
