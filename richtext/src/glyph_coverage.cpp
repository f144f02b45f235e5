#include "richtext/glyph_coverage.h"

#include <algorithm>
#include <cstring>

#include "platform/font.h"
#include "render/painter.h"

using render::CDC;
using render::KPainter;

namespace richtext {

namespace {

constexpr DWORD kCmapTag = 0x636D6170;

struct Be {
    std::span<const uint8_t> b;
    bool In(size_t at, size_t n) const { return at <= b.size() && n <= b.size() - at; }
    unsigned U16(size_t at) const { return In(at, 2) ? unsigned(b[at]) << 8 | b[at + 1] : 0; }
    uint32_t U32(size_t at) const { return In(at, 4) ? uint32_t(U16(at)) << 16 | U16(at + 2) : 0; }
};

void ParseFormat4(const Be& t, size_t sub, CoverageRecord& record) {
    const size_t segCount = t.U16(sub + 6) / 2;
    const size_t ends = sub + 14, starts = sub + 16 + 2 * segCount, ranges = sub + 16 + 6 * segCount;
    // Segments whose arrays would lie outside the table are not read.
    if (!t.In(ranges, 2 * segCount)) return;
    for (size_t i = 0; i < segCount; ++i) {
        const unsigned end = t.U16(ends + 2 * i), start = t.U16(starts + 2 * i);
        const size_t rangeAt = ranges + 2 * i;
        const unsigned rangeOffset = t.U16(rangeAt);
        if (start > end) continue;
        if (rangeOffset == 0) {
            record.Mark(start, end);
            continue;
        }
        if (start == 0xFFFF && end == 0xFFFF) continue;
        long run = -1;
        for (unsigned c = start; c <= end; ++c) {
            const size_t at = rangeAt + rangeOffset + 2 * size_t(c - start);
            const bool glyph = t.In(at, 2) && t.U16(at) != 0;
            if (glyph && run < 0) run = c;
            if (!glyph && run >= 0) {
                record.Mark(unsigned(run), c - 1);
                run = -1;
            }
        }
        if (run >= 0) record.Mark(unsigned(run), end);
    }
}

}  // namespace

void CoverageRecord::Mark(unsigned from, unsigned to) {
    for (unsigned c = from; c <= std::min(to, 0xFFFFu); ++c) bits[c / 8] |= uint8_t(0x80 >> (c % 8));
}

void ParseCmapCoverage(std::span<const uint8_t> cmap, CoverageRecord& record) {
    const Be t{cmap};
    const size_t count = t.U16(2);
    for (size_t i = 0; i < count; ++i) {
        const size_t rec = 4 + 8 * i;
        if (!t.In(rec, 8)) break;
        const unsigned platform = t.U16(rec), encoding = t.U16(rec + 2);
        const size_t sub = t.U32(rec + 4);
        if (platform == 3 && encoding == 1) {
            if (t.In(sub, 2) && t.U16(sub) == 4) ParseFormat4(t, sub, record);
        } else if (platform == 3 && encoding == 0) {
            // Symbol faces: their codes stand at the ASCII places and at U+F020-U+F0FF.
            record.Mark(32, 597);
            record.Mark(0xF020, 0xF0FF);
        }
    }
}

int GlyphCoverageCache::Lookup(int key, unsigned ch) const {
    const auto k = static_cast<uint32_t>(key);
    auto it = std::lower_bound(records_.begin(), records_.end(), k,
                               [](const CoverageRecord& r, uint32_t v) { return r.key < v; });
    if (it == records_.end() || it->key != k) return -1;
    return it->Has(ch) ? 1 : 0;
}

CoverageRecord* GlyphCoverageCache::Insert(uint32_t key, bool& made) {
    auto it = std::lower_bound(records_.begin(), records_.end(), key,
                               [](const CoverageRecord& r, uint32_t v) { return r.key < v; });
    made = it == records_.end() || it->key != key;
    if (!made) return &*it;
    // Room grows by ten records at a time.
    if (records_.size() == records_.capacity()) {
        const auto at = it - records_.begin();
        records_.reserve(records_.size() + 10);
        it = records_.begin() + at;
    }
    it = records_.insert(it, CoverageRecord{});
    it->key = key;
    return &*it;
}

int GlyphCoverageCache::AddRecord(KPainter* painter, const std::string& faceAnsi, int key) {
    bool made = false;
    CoverageRecord* r = Insert(static_cast<uint32_t>(key), made);
    if (made) BuildCoverage(painter, faceAnsi, *r);
    return 1;
}

void GlyphCoverageCache::AddFromCmap(int key, std::span<const uint8_t> cmap) {
    bool made = false;
    CoverageRecord* r = Insert(static_cast<uint32_t>(key), made);
    if (made) ParseCmapCoverage(cmap, *r);
}

bool FontHasGlyph(GlyphCoverageCache& cache, KPainter* painter, const std::string& faceAnsi, int key, unsigned ch) {
    int r = cache.Lookup(key, ch);
    if (r < 0) {
        cache.AddRecord(painter, faceAnsi, key);
        r = cache.Lookup(key, ch);
    }
    return r > 0;
}

void BuildCoverage(KPainter* painter, const std::string& faceAnsi, CoverageRecord& record) {
    if (!painter) return;
    CDC* dc = painter->GetHdc();
    if (!dc) return;
    platform::LOGFONTA lf{};
    lf.lfHeight = -15;
    lf.lfCharSet = 1;
    lf.lfQuality = 2;
    std::memcpy(lf.lfFaceName.data(), faceAnsi.data(), std::min(faceAnsi.size(), lf.lfFaceName.size() - 1));
    const platform::Font font = platform::Font::FromLogFont(lf);
    const platform::Font old = dc->SelectFont(font);
    const DWORD size = dc->GetFontData(kCmapTag, 0, nullptr, 0);
    if (size != 0 && size != platform::GDI_ERROR) {
        std::vector<uint8_t> table(size);
        if (dc->GetFontData(kCmapTag, 0, table.data(), size) == size) ParseCmapCoverage(table, record);
    }
    dc->SelectFont(old);
}

}  // namespace richtext
