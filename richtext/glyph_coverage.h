#pragma once
// Which characters an installed face has glyphs for, read once per face from its character map and
// kept with the installed-font list whose indices it is keyed by.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "render/fwd.h"

namespace richtext {

struct CoverageRecord {
    uint32_t key = 0;  // the face's installed-font index
    std::array<uint8_t, 8192> bits{};
    bool Has(unsigned ch) const { return ch <= 0xFFFF && (bits[ch / 8] & (0x80 >> (ch % 8))); }
    void Mark(unsigned from, unsigned to);
};

// Marks what a big-endian "cmap" table covers: Unicode BMP format-4 subtables glyph by glyph, and
// for symbol encodings the codes U+0020-U+0255 and U+F020-U+F0FF. Reads nothing outside the table.
void ParseCmapCoverage(std::span<const uint8_t> cmap, CoverageRecord& record);

class GlyphCoverageCache {
  public:
    // 1 or 0 for a face with a record, -1 when there is none.
    int Lookup(int key, unsigned ch) const;
    int AddRecord(render::KPainter* painter, const std::string& faceAnsi, int key);
    // The record of a face whose character map is at hand; nothing when the key has one.
    void AddFromCmap(int key, std::span<const uint8_t> cmap);
    void Clear() { records_.clear(); }
    const std::vector<CoverageRecord>& records() const { return records_; }

  private:
    CoverageRecord* Insert(uint32_t key, bool& made);
    std::vector<CoverageRecord> records_;  // sorted by key
};

bool FontHasGlyph(GlyphCoverageCache& cache, render::KPainter* painter, const std::string& faceAnsi, int key, unsigned ch);
// Fills the record from the character map of the face as the painter's device context reads it.
void BuildCoverage(render::KPainter* painter, const std::string& faceAnsi, CoverageRecord& record);

}  // namespace richtext
