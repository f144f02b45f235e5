#include "geometry/color.h"

#include <gtest/gtest.h>

#include "docmodel/records.h"
#include "geometry/paper.h"

namespace geometry {
namespace {

TEST(Color, EntriesFillTheirFirstSixBytes) {
    docmodel::ColorEntry e{9, 9, 9, 9, 1, 0x60, 44};
    MakeColorEntry(e, 1, 2, 3);
    EXPECT_EQ(e, (docmodel::ColorEntry{1, 2, 3, 0, 0, 0, 44}));
    MakeColorRecord(e, 0x7F112233);
    EXPECT_EQ(e, (docmodel::ColorEntry{0x33, 0x22, 0x11, 0x7F, 0, 0, 44}));
}

// A hue just below red: HLS adds the turn before truncating (359), HSV after (0).
TEST(Color, RgbToHlsAndHsv) {
    struct Case {
        COLORREF rgb;
        PackedHls hls;
        PackedHsv hsv;
    };
    for (Case c : {Case{RGB(255, 0, 0), {0, 49, 100}, {0, 100, 100}},
                   {RGB(0, 255, 0), {120, 49, 100}, {120, 100, 100}},
                   {RGB(0, 0, 255), {240, 49, 100}, {240, 100, 100}},
                   {RGB(255, 255, 0), {60, 49, 100}, {60, 100, 100}},
                   {RGB(128, 128, 128), {0, 50, 0}, {0, 0, 50}},
                   {RGB(0, 0, 0), {0, 0, 0}, {0, 0, 0}},
                   {RGB(255, 0, 1), {359, 49, 100}, {0, 100, 100}},
                   {RGB(255, 200, 200), {0, 89, 100}, {0, 21, 100}}}) {
        EXPECT_EQ(RgbToHls(c.rgb), c.hls) << std::hex << c.rgb;
        EXPECT_EQ(RgbToHsv(c.rgb), c.hsv) << std::hex << c.rgb;
    }
}

TEST(Color, HsvToRgbAtSectorBoundaries) {
    struct Case {
        int h, s, v;
        COLORREF rgb;
    };
    for (Case c : {Case{0, 100, 100, RGB(255, 0, 0)},
                   {59, 100, 100, RGB(255, 252, 0)},
                   {60, 100, 100, RGB(255, 255, 0)},
                   {120, 100, 100, RGB(0, 255, 0)},
                   {180, 100, 100, RGB(0, 255, 255)},
                   {240, 100, 100, RGB(0, 0, 255)},
                   {300, 100, 100, RGB(255, 0, 255)},
                   {359, 100, 100, RGB(255, 0, 5)},
                   {360, 100, 100, RGB(255, 0, 0)},
                   {-60, 100, 100, RGB(255, 0, 255)},
                   {200, 0, 50, RGB(127, 127, 127)},
                   {0, 100, 150, RGB(255, 0, 0)},
                   {0, 100, 2000000000, RGB(255, 0, 0)}}) {
        EXPECT_EQ(HsvToRgb(c.h, c.s, c.v), c.rgb) << c.h << " " << c.s << " " << c.v;
    }
}

TEST(Color, HlsToRgbAtSectorBoundaries) {
    struct Case {
        PackedHls hls;
        COLORREF rgb;
    };
    for (Case c : {Case{{0, 50, 100}, RGB(255, 0, 0)},
                   {{60, 50, 100}, RGB(255, 255, 0)},
                   {{120, 49, 100}, RGB(0, 249, 0)},
                   {{180, 50, 100}, RGB(0, 255, 255)},
                   {{240, 50, 100}, RGB(0, 0, 255)},
                   {{0, 50, 0}, RGB(127, 127, 127)},
                   {{30, 75, 50}, RGB(224, 191, 158)}}) {
        EXPECT_EQ(HlsToRgb(c.hls), c.rgb) << c.hls.hue;
    }
}

TEST(Color, ShadeTintRamp) {
    struct Case {
        int position, scale;
        COLORREF rgb;
    };
    for (Case c : {Case{0, 0, RGB(255, 0, 0)},
                   {0, 200, RGB(0, 0, 0)},
                   {50, 200, RGB(127, 0, 0)},
                   {100, 200, RGB(255, 0, 0)},
                   {150, 200, RGB(255, 127, 127)},
                   {300, 200, RGB(255, 255, 255)}}) {
        EXPECT_EQ(GetShadeTintColor(RGB(255, 0, 0), c.position, c.scale), c.rgb) << c.position;
    }
}

TEST(Paper, SizesAndOldCodes) {
    SIZE s{1, 2};
    ASSERT_TRUE(GetPaperSize(9, 1, s));
    EXPECT_EQ(s, (SIZE{191577, 135458}));
    ASSERT_TRUE(GetPaperSize(125, 0, s));
    EXPECT_EQ(s, (SIZE{122880, 163840}));
    s = {1, 2};
    EXPECT_FALSE(GetPaperSize(2, 0, s));
    EXPECT_EQ(s, (SIZE{1, 2}));
    struct Case {
        uint16_t old;
        int code;
    };
    for (Case c : {Case{0, 11},
                   {1, 13},
                   {2, 9},
                   {3, 8},
                   {4, 1},
                   {5, 5},
                   {6, 3},
                   {7, 256},
                   {0x8001, 256},
                   {0xFFFF, 256}})
        EXPECT_EQ(MapOldPaperCode(c.old), c.code) << c.old;
}

TEST(Utilities, DatesBreaksAndFiles) {
    EXPECT_EQ(FormatDate(2005, 3, 5), "2005-3-5");
    EXPECT_FALSE(GetTodayString().empty());
    std::u16string text = u"a\r\nb\vc";
    EXPECT_EQ(ReplaceBreaksWithLF(text), 4);
    EXPECT_EQ(text, u"a\n\nb\nc");
    EXPECT_FALSE(FileExists("/"));
    EXPECT_FALSE(FileExists("/no/such/file/here"));
    EXPECT_TRUE(FileExists(PEMORA_SOURCE_DIR "/geometry/CMakeLists.txt"));
}

}  // namespace
}  // namespace geometry
