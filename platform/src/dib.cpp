#include "platform/dib.h"

#include <bit>
#include <limits>

namespace platform {
namespace {

// Little-endian reads that fail instead of reading past the end.
class Cursor {
  public:
    explicit Cursor(std::span<const uint8_t> data) : data_(data) {}
    bool Skip(size_t n) {
        if (n > data_.size() - pos_) return false;
        pos_ += n;
        return true;
    }
    std::optional<uint32_t> U(int bytes) {
        if (size_t(bytes) > data_.size() - pos_) return std::nullopt;
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= uint32_t(data_[pos_ + i]) << (8 * i);
        pos_ += bytes;
        return v;
    }
    size_t Pos() const { return pos_; }
    std::span<const uint8_t> Rest() const { return data_.subspan(pos_); }

  private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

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
    auto size = c.U(4);
    if (!size) return std::nullopt;
    if (*size == 12) {
        auto w = c.U(2), ht = c.U(2), planes = c.U(2), bits = c.U(2);
        if (!w || !ht || !planes || !bits) return std::nullopt;
        h.core = true;
        h.width = int(*w);
        h.height = int(int16_t(*ht));
        h.bitCount = int(*bits);
    } else if (*size >= 40) {
        auto w = c.U(4), ht = c.U(4), planes = c.U(2), bits = c.U(2), comp = c.U(4);
        if (!w || !ht || !planes || !bits || !comp) return std::nullopt;
        if (!c.Skip(12)) return std::nullopt;  // image size, resolution
        auto used = c.U(4);
        if (!used || !c.Skip(4)) return std::nullopt;
        h.width = int32_t(*w);
        h.height = int32_t(*ht);
        h.bitCount = int(*bits);
        h.compression = *comp;
        h.colorsUsed = *used;
        size_t extra = *size - 40;
        if (extra >= 12) {  // masks inside a longer header
            for (int i = 0; i < (extra >= 16 ? 4 : 3); ++i) {
                auto m = c.U(4);
                if (!m) return std::nullopt;
                h.masks[i] = *m;
            }
            extra -= extra >= 16 ? 16 : 12;
        } else if (h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS) {
            const int n = h.compression == BI_ALPHABITFIELDS ? 4 : 3;
            for (int i = 0; i < n; ++i) {
                auto m = c.U(4);
                if (!m) return std::nullopt;
                h.masks[i] = *m;
            }
        }
        if (!c.Skip(extra)) return std::nullopt;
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
            auto b = c.U(1), g = c.U(1), r = c.U(1);
            if (!b || !g || !r || (!h.core && !c.Skip(1))) return std::nullopt;
            h.palette.push_back(0xFF000000u | (*r << 16) | (*g << 8) | *b);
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
    auto img = ReadPixels(*h, c.Rest());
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
