#include "platform/dib.h"

#include <bit>
#include <limits>

#include "platform/byte_cursor.h"

namespace platform {
namespace {

using Cursor = ByteReader;

struct Header {
    int width = 0, height = 0, bitCount = 0;
    bool bottomUp = true;
    uint32_t compression = 0, colorsUsed = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
    bool core = false;
    std::vector<uint32_t> palette;
};

constexpr uint32_t BI_RGB = 0, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;
constexpr int kMaxSide = 1 << 15;

std::optional<Header> ReadHeader(Cursor& c) {
    Header h;
    const uint32_t size = c.u32();
    if (!c.ok()) return std::nullopt;
    if (size == 12) {
        const uint32_t w = c.u16(), ht = c.u16();
        c.skip(2);  // planes
        const uint32_t bits = c.u16();
        if (!c.ok()) return std::nullopt;
        h.core = true;
        h.width = int(w);
        h.height = int(int16_t(ht));
        h.bitCount = int(bits);
    } else if (size >= 40) {
        const uint32_t w = c.u32(), ht = c.u32();
        c.skip(2);  // planes
        const uint32_t bits = c.u16(), comp = c.u32();
        c.skip(12);  // image size, resolution
        const uint32_t used = c.u32();
        c.skip(4);
        if (!c.ok()) return std::nullopt;
        h.width = int32_t(w);
        h.height = int32_t(ht);
        h.bitCount = int(bits);
        h.compression = comp;
        h.colorsUsed = used;
        size_t extra = size - 40;
        if (extra >= 12) {  // masks inside a longer header
            for (int i = 0; i < (extra >= 16 ? 4 : 3); ++i) h.masks[i] = c.u32();
            extra -= extra >= 16 ? 16 : 12;
        } else if (h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS) {
            const int n = h.compression == BI_ALPHABITFIELDS ? 4 : 3;
            for (int i = 0; i < n; ++i) h.masks[i] = c.u32();
        }
        c.skip(extra);
        if (!c.ok()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (h.height == std::numeric_limits<int32_t>::min()) return std::nullopt;
    if (h.height < 0) {
        h.bottomUp = false;
        h.height = -h.height;
    }
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide) return std::nullopt;
    switch (h.bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return std::nullopt;
    }
    const bool fields = h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS;
    if (h.compression != BI_RGB && !(fields && (h.bitCount == 16 || h.bitCount == 32))) return std::nullopt;
    if (!fields) {
        h.masks[3] = 0;
        if (h.bitCount == 16) {
            h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
        } else if (h.bitCount == 32) {
            h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF;
        }
    }
    if (h.bitCount <= 8) {
        const uint32_t max = 1u << h.bitCount;
        const uint32_t n = h.colorsUsed == 0 || h.colorsUsed > max ? max : h.colorsUsed;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t b = c.u8(), g = c.u8(), r = c.u8();
            if (!h.core) c.skip(1);
            if (!c.ok()) return std::nullopt;
            h.palette.push_back(0xFF000000u | (r << 16) | (g << 8) | b);
        }
    }
    return h;
}

// Scales a masked field to 8 bits.
uint32_t Field(uint32_t v, uint32_t mask) {
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask >> shift);
    const uint64_t x = (v & mask) >> shift;
    if (bits >= 8) return uint32_t(x >> (bits - 8));
    const uint64_t max = (uint64_t(1) << bits) - 1;
    return uint32_t((x * 255 + max / 2) / max);
}

std::optional<DibImage> ReadPixels(const Header& h, std::span<const uint8_t> bits) {
    const size_t stride = ((size_t(h.width) * h.bitCount + 31) / 32) * 4;
    if (bits.size() / stride < size_t(h.height)) return std::nullopt;
    DibImage img;
    img.width = h.width;
    img.height = h.height;
    img.bitCount = h.bitCount;
    img.hasAlpha = h.bitCount == 32 && h.masks[3] != 0;
    img.pixels.resize(size_t(h.width) * h.height);
    for (int row = 0; row < h.height; ++row) {
        const uint8_t* src = bits.data() + stride * row;
        const int y = h.bottomUp ? h.height - 1 - row : row;
        uint32_t* dst = img.pixels.data() + size_t(y) * h.width;
        for (int x = 0; x < h.width; ++x) {
            uint32_t px = 0;
            if (h.bitCount <= 8) {
                const int per = 8 / h.bitCount;
                const uint32_t idx =
                    (src[x / per] >> (8 - h.bitCount * (x % per + 1))) & ((1u << h.bitCount) - 1);
                px = idx < h.palette.size() ? h.palette[idx] : 0xFF000000u;
            } else if (h.bitCount == 24) {
                px = 0xFF000000u | (uint32_t(src[3 * x + 2]) << 16) | (uint32_t(src[3 * x + 1]) << 8) |
                     src[3 * x];
            } else {
                const uint32_t v = h.bitCount == 16
                                       ? uint32_t(src[2 * x] | (src[2 * x + 1] << 8))
                                       : uint32_t(src[4 * x] | (src[4 * x + 1] << 8) |
                                                  (src[4 * x + 2] << 16) | (uint32_t(src[4 * x + 3]) << 24));
                const uint32_t a = h.masks[3] ? Field(v, h.masks[3]) : 0xFF;
                px = (a << 24) | (Field(v, h.masks[0]) << 16) | (Field(v, h.masks[1]) << 8) |
                     Field(v, h.masks[2]);
            }
            dst[x] = px;
        }
    }
    return img;
}

}  // namespace

std::optional<DibImage> ParsePackedDib(std::span<const uint8_t> packed) {
    Cursor c(packed);
    auto h = ReadHeader(c);
    if (!h) return std::nullopt;
    auto img = ReadPixels(*h, c.take(c.remaining()));
    if (img) img->bottomUp = h->bottomUp;
    return img;
}

std::optional<DibImage> ParseDib(std::span<const uint8_t> header, std::span<const uint8_t> bits) {
    Cursor c(header);
    auto h = ReadHeader(c);
    if (!h) return std::nullopt;
    auto img = ReadPixels(*h, bits);
    if (img) img->bottomUp = h->bottomUp;
    return img;
}

}  // namespace platform
