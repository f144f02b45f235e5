#pragma once
// Character-map tables built byte by byte: format-4 segments under one encoding record.
#include <cstdint>
#include <vector>

namespace richtext::testing {

struct Segment {
    uint16_t start, end;
    std::vector<uint16_t> glyphs;  // empty: idRangeOffset 0
};

inline void Put16(std::vector<uint8_t>& b, unsigned v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

// One record (platform 3, the encoding) pointing at a format-4 subtable of the segments, which are
// closed by the 0xFFFF terminator.
inline std::vector<uint8_t> Cmap(uint16_t encoding, std::vector<Segment> segs) {
    segs.push_back({0xFFFF, 0xFFFF, {}});
    const size_t n = segs.size();
    std::vector<uint8_t> b;
    Put16(b, 0), Put16(b, 1), Put16(b, 3), Put16(b, encoding), Put16(b, 0), Put16(b, 12);
    Put16(b, 4), Put16(b, 0), Put16(b, 0), Put16(b, unsigned(2 * n)), Put16(b, 0), Put16(b, 0), Put16(b, 0);
    for (auto& s : segs) Put16(b, s.end);
    Put16(b, 0);
    for (auto& s : segs) Put16(b, s.start);
    for (size_t i = 0; i < n; ++i) Put16(b, 0);
    // Glyph arrays follow the range offsets, in segment order.
    size_t glyphAt = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t fromHere = 2 * (n - i) + 2 * glyphAt;
        Put16(b, segs[i].glyphs.empty() ? 0 : unsigned(fromHere));
        glyphAt += segs[i].glyphs.size();
    }
    for (auto& s : segs)
        for (auto g : s.glyphs) Put16(b, g);
    return b;
}

}  // namespace richtext::testing
