#include "richtext/glyph_coverage.h"

#include <gtest/gtest.h>

#include "richtext/tests/cmap_fixture.h"

namespace richtext {
namespace {

using testing::Cmap;

CoverageRecord Parse(const std::vector<uint8_t>& table) {
    CoverageRecord r;
    ParseCmapCoverage(table, r);
    return r;
}

TEST(CmapCoverage, SegmentsMarkTheirCodesAndGlyphArraysSkipMissingGlyphs) {
    const CoverageRecord plain = Parse(Cmap(1, {{0x20, 0x7E, {}}}));
    EXPECT_TRUE(plain.Has(0x41));
    EXPECT_FALSE(plain.Has(0xE9));
    EXPECT_TRUE(plain.Has(0xFFFF));  // the terminator with offset 0

    const CoverageRecord arr = Parse(Cmap(1, {{0x41, 0x45, {5, 6, 0, 8, 9}}}));
    for (auto [ch, has] : std::vector<std::pair<unsigned, bool>>{
             {0x41, true}, {0x42, true}, {0x43, false}, {0x44, true}, {0x45, true}, {0x46, false}})
        EXPECT_EQ(arr.Has(ch), has) << std::hex << ch;
}

TEST(CmapCoverage, SymbolEncodingCoversTheAsciiPlacesAndThePrivateArea) {
    const CoverageRecord r = Parse(Cmap(0, {{0xF020, 0xF0FF, {}}}));
    for (auto [ch, has] : std::vector<std::pair<unsigned, bool>>{
             {0x41, true}, {0x255, true}, {0x256, false}, {0xF041, true}, {0xF0FF, true}, {0xF100, false}})
        EXPECT_EQ(r.Has(ch), has) << std::hex << ch;
}

TEST(CmapCoverage, LyingTablesReadNothingOutsideThemselves) {
    std::vector<uint8_t> good = Cmap(1, {{0x41, 0x45, {5, 6, 0, 8, 9}}});
    std::vector<std::vector<uint8_t>> bad;
    bad.push_back({0, 0, 0xFF, 0xFF});                       // many records, none there
    auto farOffset = good;
    farOffset[8] = 0x7F;                                      // subtable far beyond the end
    bad.push_back(farOffset);
    auto hugeSegs = good;
    hugeSegs[12 + 6] = 0xFF, hugeSegs[12 + 7] = 0xFE;         // segCountX2 65534
    bad.push_back(hugeSegs);
    auto cut = good;
    cut.resize(cut.size() - 6);                               // glyph array cut short
    bad.push_back(cut);
    auto wild = good;
    wild[wild.size() - 10 - 4] = 0xFF;                        // range offset pointing past the end
    bad.push_back(wild);
    for (const auto& t : bad) {
        CoverageRecord r;
        ParseCmapCoverage(t, r);
        EXPECT_FALSE(r.Has(0x43));
    }
    EXPECT_TRUE(Parse(cut).Has(0x41));
}

TEST(GlyphCoverageCache, RecordsStaySortedAndAFaceIsReadOnce) {
    GlyphCoverageCache cache;
    EXPECT_EQ(cache.Lookup(7, 'A'), -1);
    const auto table = Cmap(1, {{0x20, 0x7E, {}}});
    for (int key : {7, 2, 5}) cache.AddFromCmap(key, table);
    ASSERT_EQ(cache.records().size(), 3u);
    EXPECT_EQ(cache.records()[0].key, 2u);
    EXPECT_EQ(cache.records()[1].key, 5u);
    EXPECT_EQ(cache.records()[2].key, 7u);
    cache.AddFromCmap(5, Cmap(1, {{0x400, 0x4FF, {}}}));  // kept as first read
    EXPECT_EQ(cache.Lookup(5, 'A'), 1);
    EXPECT_EQ(cache.Lookup(5, 0x410), 0);
    for (int key = 10; key < 30; ++key) cache.AddFromCmap(key, table);
    EXPECT_EQ(cache.Lookup(29, 'A'), 1);
    EXPECT_EQ(cache.Lookup(2, 'A'), 1);
    // No painter: the face's record stays empty and answers false from then on.
    EXPECT_FALSE(FontHasGlyph(cache, nullptr, "Nowhere", 40, 'A'));
    EXPECT_EQ(cache.Lookup(40, 'A'), 0);
}

}  // namespace
}  // namespace richtext
