/*
 * Finds the first pixel map in a picture and rewrites it as a 24-bit BMP. PictBitmapAsBmp checks
 * the header and steps over operations by their operand sizes until it meets a pixel map;
 * ReadBitsOp then reads the map's description, ReadPixels decodes its rows to RGB, and Bmp writes
 * the result. They all share one cursor, so each step must consume exactly its own bytes or
 * everything after it is misread. A picture that cannot be followed gives no value.
 */
#include "pptimport/src/pict_bitmap.h"

#include <array>

#include "pptimport/src/byte_io.h"

namespace pptimport {
namespace {

// The picture's words are big-endian: the import's cursor read the other way round, zero and short
// past the end.
class BigEndian {
  public:
    explicit BigEndian(std::span<const uint8_t> b) : c_(b) {}
    uint32_t U8() { return c_.U8(); }
    // The cursor reads little-endian, so bytes 12 34 arrive as 0x3412 and are swapped to 0x1234.
    uint32_t U16() { return __builtin_bswap16(c_.U16()); }
    int32_t I16() { return static_cast<int16_t>(U16()); }
    void Skip(size_t n) { c_.Skip(n); }
    // Operations start at even offsets counted from the start of the picture, which is where the
    // cursor began.
    void AlignWord() { if (c_.Position() & 1) c_.Skip(1); }
    bool Ok() const { return c_.Ok(); }

  private:
    detail::ByteCursor c_;
};

struct Rect {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
};

Rect ReadRect(BigEndian& in) {
    Rect r;
    // The comma operator fixes the order of the four reads, which must match the order of the
    // words in the data.
    r.top = in.I16(), r.left = in.I16(), r.bottom = in.I16(), r.right = in.I16();
    return r;
}

constexpr int32_t kMaxSide = 8192;
// Caps a picture at 4194304 pixels, so the RGB buffer stays within 12 MiB even when both sides
// pass kMaxSide.
constexpr uint64_t kMaxPixels = uint64_t{1} << 22;

// One row of packed bits: counts of literal units and repeated units, a unit being `unit` bytes.
// Nothing beyond `cap` bytes is kept, whatever the counts say.
bool UnpackRow(BigEndian& in, size_t packed, size_t unit, size_t cap, std::vector<uint8_t>& row) {
    row.clear();
    size_t used = 0;
    while (used < packed) {
        // The signed count picks the run: 2 means three literal units follow, and -3 means the
        // next unit is written four times. A count of -128 carries no data and uses up only its
        // own byte.
        const int8_t n = static_cast<int8_t>(in.U8());
        ++used;
        if (n >= 0) {
            for (size_t i = 0; i < (size_t(n) + 1) * unit; ++i) {
                // Bytes beyond the cap are still read though not kept, so the cursor stays in step
                // with the packed length.
                const uint8_t v = uint8_t(in.U8());
                if (row.size() < cap) row.push_back(v);
            }
            used += (size_t(n) + 1) * unit;
        } else if (n != -128) {
            std::array<uint8_t, 2> v{};
            for (size_t i = 0; i < unit; ++i) v[i] = uint8_t(in.U8());
            used += unit;
            for (int k = 0; k < 1 - n && row.size() < cap; ++k) row.insert(row.end(), v.begin(), v.begin() + long(unit));
        }
        // Past the end the cursor yields zeros, which would pass for literal runs, so a short
        // picture is caught after each run.
        if (!in.Ok()) return false;
    }
    return true;
}

struct PixMap {
    uint32_t rowBytes = 0;
    Rect bounds;
    uint32_t packType = 0, pixelSize = 1, cmpCount = 1;
    std::vector<std::array<uint8_t, 3>> colours;  // red, green, blue
};

// The pixels of a pixel map as rows of red, green and blue.
std::optional<std::vector<uint8_t>> ReadPixels(BigEndian& in, const PixMap& m, int32_t w, int32_t h) {
    // Starts out white, so a pixel whose value lies past the colour table stays white.
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3, 255);
    std::vector<uint8_t> row;
    // 16-bit pixels with pack type 3 are packed as whole two-byte pixels; the other packed rows
    // work on single bytes.
    const size_t unit = m.pixelSize == 16 && m.packType == 3 ? 2 : 1;
    for (int32_t y = 0; y < h; ++y) {
        // These rows are stored unpacked, with no length in front. 32-bit pixels with pack type 2
        // take three bytes each, so their row length comes from the width and not from rowBytes.
        if (m.rowBytes < 8 || m.packType == 1 || (m.pixelSize == 32 && m.packType == 2)) {
            const size_t n = m.pixelSize == 32 && m.packType == 2 ? size_t(w) * 3 : m.rowBytes;
            row.clear();
            for (size_t i = 0; i < n; ++i) row.push_back(uint8_t(in.U8()));
        } else {
            // The packed length takes two bytes when rowBytes is above 250 and one byte otherwise.
            const size_t packed = m.rowBytes > 250 ? in.U16() : in.U8();
            if (!UnpackRow(in, packed, unit, size_t(m.rowBytes) + 2, row)) return std::nullopt;
        }
        if (!in.Ok()) return std::nullopt;
        // A row that unpacked short reads as zeros beyond its end.
        auto at = [&](size_t i) -> uint32_t { return i < row.size() ? row[i] : 0; };
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* px = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            if (m.pixelSize <= 8) {
                const size_t bit = size_t(x) * m.pixelSize;
                // Pixels fill each byte from the high bits down. For 4-bit pixels, x = 3 starts at
                // bit 12, so byte 1 is shifted by 8 - 4 - 4 = 0 and masked with 15, giving its low
                // half.
                const uint32_t v = at(bit / 8) >> (8 - m.pixelSize - bit % 8) & ((1u << m.pixelSize) - 1);
                if (m.colours.empty()) {
                    px[0] = px[1] = px[2] = v ? 0 : 255;  // a plain bitmap: set bits are black
                } else if (v < m.colours.size()) {
                    px[0] = m.colours[v][0], px[1] = m.colours[v][1], px[2] = m.colours[v][2];
                }
            } else if (m.pixelSize == 16) {
                const uint32_t v = at(size_t(x) * 2) << 8 | at(size_t(x) * 2 + 1);
                for (int c = 0; c < 3; ++c) {
                    const uint32_t five = v >> (10 - 5 * c) & 31;
                    // Repeats the top bits in the low ones so that the full range is reached: 31
                    // becomes 255 and 16 becomes 132.
                    px[c] = uint8_t(five << 3 | five >> 2);
                }
            } else if (m.packType == 4 || (m.rowBytes >= 8 && m.packType == 0)) {
                // Planes of one component each, alpha first when there are four.
                const size_t skip = m.cmpCount == 4 ? size_t(w) : 0;
                // With w = 10 and four components, pixel 0 takes red from byte 10, green from 20
                // and blue from 30.
                for (size_t c = 0; c < 3; ++c) px[c] = uint8_t(at(skip + c * size_t(w) + size_t(x)));
            } else {
                // Here the components of a pixel lie together: three bytes with pack type 2,
                // otherwise four, of which the first is passed over.
                const size_t step = m.packType == 2 ? 3 : 4, first = m.packType == 2 ? 0 : 1;
                for (size_t c = 0; c < 3; ++c) px[c] = uint8_t(at(size_t(x) * step + first + c));
            }
        }
    }
    return rgb;
}

std::vector<uint8_t> Bmp(const std::vector<uint8_t>& rgb, int32_t w, int32_t h) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of pixels and a
    // stride of 16.
    const size_t stride = (size_t(w) * 3 + 3) / 4 * 4;
    // The 54 bytes are the 14-byte file header and the 40-byte information header, so the pixels
    // start at offset 54.
    const size_t total = 54 + stride * size_t(h);
    std::vector<uint8_t> out;
    out.reserve(total);
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    out.push_back('B'), out.push_back('M');
    put(uint32_t(total), 4), put(0, 4), put(54, 4);
    put(40, 4), put(uint32_t(w), 4), put(uint32_t(h), 4), put(1, 2), put(24, 2), put(0, 4);
    put(uint32_t(stride * size_t(h)), 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    // A positive height in the header means the bottom row comes first, and each pixel is stored
    // blue, green, red.
    for (int32_t y = h - 1; y >= 0; --y) {
        const uint8_t* src = &rgb[size_t(y) * size_t(w) * 3];
        for (int32_t x = 0; x < w; ++x) out.push_back(src[x * 3 + 2]), out.push_back(src[x * 3 + 1]), out.push_back(src[x * 3]);
        out.insert(out.end(), stride - size_t(w) * 3, 0);
    }
    return out;
}

std::optional<std::vector<uint8_t>> ReadBitsOp(BigEndian& in, uint32_t op) {
    PixMap m;
    if (op == 0x9A || op == 0x9B) in.Skip(4);  // the base address of direct pixels
    m.rowBytes = in.U16();
    // The top bit has to be tested before the mask below removes it: 0x8050 is a pixel map with
    // rows of 80 bytes. Without it, the defaults of PixMap describe a one-bit bitmap.
    const bool pixMap = (m.rowBytes & 0x8000) != 0 || op == 0x9A || op == 0x9B;
    m.rowBytes &= 0x3FFF;
    m.bounds = ReadRect(in);
    if (pixMap) {
        in.Skip(2);  // version
        m.packType = in.U16();
        in.Skip(12);  // pack size and resolutions
        in.Skip(2);   // pixel type
        m.pixelSize = in.U16();
        m.cmpCount = in.U16();
        in.Skip(14);  // component size, plane bytes, table and reserved words
        if (op == 0x98 || op == 0x99) {
            in.Skip(4);  // seed
            const bool device = (in.U16() & 0x8000) != 0;
            // The stored count is one less than the number of entries, so 0 means one entry. A
            // false large count ends when the cursor runs out.
            const uint32_t count = in.U16() + 1;
            for (uint32_t i = 0; i < count && in.Ok(); ++i) {
                const uint32_t index = in.U16();
                // Braced initialisers run left to right, so red, green and blue are read in that
                // order. The high byte of each 16-bit component is kept.
                std::array<uint8_t, 3> c{uint8_t(in.U16() >> 8), uint8_t(in.U16() >> 8), uint8_t(in.U16() >> 8)};
                // An entry names its pixel value, unless the table is a device's: then its place does.
                const size_t at = device || index >= 256 ? i : index;
                // Entries may arrive out of order or leave gaps; values skipped over become black.
                if (m.colours.size() <= at) m.colours.resize(at + 1);
                m.colours[at] = c;
            }
        }
    }
    const uint32_t size = m.pixelSize;
    if (!(size == 1 || size == 2 || size == 4 || size == 8 || size == 16 || size == 32)) return std::nullopt;
    in.Skip(18);  // source and destination rectangles, transfer mode
    const int32_t w = m.bounds.right - m.bounds.left, h = m.bounds.bottom - m.bounds.top;
    if (!in.Ok() || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
        uint64_t(w) * uint64_t(h) > kMaxPixels)
        return std::nullopt;
    // A row must have room for its pixels: 100 pixels of 4 bits need rowBytes of at least 50.
    // 32-bit pixels with pack type 2 are exempt because their rows are read by width.
    if (uint64_t(w) * size > uint64_t(m.rowBytes) * 8 && !(size == 32 && m.packType == 2)) return std::nullopt;
    auto rgb = ReadPixels(in, m, w, h);
    if (!rgb) return std::nullopt;
    return Bmp(*rgb, w, h);
}

}  // namespace

std::optional<std::vector<uint8_t>> PictBitmapAsBmp(std::span<const uint8_t> pict) {
    BigEndian in(pict);
    in.Skip(10);  // size word and frame
    if (in.U16() != 0x0011 || in.U16() != 0x02FF) return std::nullopt;
    // The limit on operations ends the search in a picture that goes on without reaching a pixel
    // map.
    for (int ops = 0; ops < 64 && in.Ok(); ++ops) {
        in.AlignWord();
        const uint32_t op = in.U16();
        switch (op) {
            case 0x0000: case 0x001E: break;
            case 0x0C00: in.Skip(24); break;
            case 0x0001: {
                const uint32_t n = in.U16();
                // The size word counts itself, so a size of 10 leaves 8 bytes to skip. A value
                // under 2 would wrap the subtraction around.
                if (n < 2) return std::nullopt;
                in.Skip(n - 2);
                break;
            }
            case 0x0003: case 0x0005: case 0x0008: case 0x000D: case 0x0015: case 0x0016: case 0x00A0: in.Skip(2); break;
            case 0x0004: in.Skip(1); break;
            case 0x0007: case 0x000B: case 0x000C: in.Skip(4); break;
            case 0x0002: case 0x0009: case 0x000A: case 0x0010: in.Skip(8); break;
            case 0x001A: case 0x001B: case 0x001D: case 0x001F: in.Skip(6); break;
            case 0x00A1: {
                in.Skip(2);
                in.Skip(in.U16());
                break;
            }
            case 0x0098: case 0x009A: return ReadBitsOp(in, op);
            // The length of an unlisted operation is not known, so the start of the next one could
            // not be found.
            default: return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace pptimport
