#include "richtext/char_format.h"

#include <gtest/gtest.h>

#include "platform/font.h"
#include "render/gdipluspainter.h"

namespace richtext {
namespace {

class CharFormats : public ::testing::Test {
  protected:
    void SetUp() override { platform::SetFixedScreenDpi(96); }
    void TearDown() override { platform::SetFixedScreenDpi(0); }
};

TEST_F(CharFormats, AttributeSizesAndFlags) {
    ZCharAttrib a;
    EXPECT_EQ(a.GetPixelHeight(), 16);  // 12 pt at 96 dpi
    EXPECT_EQ(ZTextMetrics(nullptr, a, nullptr).LineHeight(u'x'), 20);
    a.SetPixelHeight(30);
    a.SetPointSize(0);
    a.SetPointSize(-3);
    EXPECT_EQ(a.pointSizeTenths(), 120);
    a.SetPointSize(11);
    EXPECT_EQ(a.pointSizeTenths(), 110);
    EXPECT_EQ(a.pixelHeightField(), 0);
    a.SetPointSizeF(10.26f);
    EXPECT_EQ(a.pointSizeTenths(), 103);
    a.SetFlag(kAttrSub, true);
    a.SetFlag(kAttrSuper, true);
    EXPECT_EQ(a.GetFlags(), kAttrSuper);
    a.SetFlag(kAttrSub, true);
    EXPECT_EQ(a.GetFlags(), kAttrSub);
}

TEST_F(CharFormats, PoolHandsOutOneFormatPerLook) {
    ZCharFormatPool pool;
    ZCharAttrib ten;
    ten.SetPointSize(10);
    ZCharAttrib tenHalf = ten;
    tenHalf.SetPointSizeF(10.5f);
    const ZTextColour red = ZTextColour::FromRgb(255, 0, 0);

    ZCharFormat* a = pool.Acquire(ten, red, 0);
    ZCharFormat* b = pool.Acquire(ten, red, 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->refs(), 2);
    ZCharFormat* half = pool.Acquire(tenHalf, red, 0);
    EXPECT_NE(half, a);
    EXPECT_EQ(half->GetAttrib().pointSizeTenths(), 105);
    EXPECT_EQ(pool.Acquire(ten, red, 0), a);  // past the one-entry cache too
    EXPECT_NE(pool.Acquire(ten, red, 1), a);  // the link flag is part of the look

    a->Release(), a->Release(), a->Release();
    EXPECT_EQ(a->refs(), 0);
    EXPECT_EQ(pool.Acquire(ten, red, 0), a);

    // A scratch copy finds its pooled equivalent; a changed one becomes a new pooled format.
    ZCharFormat scratch(*a);
    EXPECT_EQ(pool.AcquireCopy(&scratch), a);
    ZCharAttrib bold = ten;
    bold.SetFlag(kAttrBold, true);
    scratch.SetAttrib(bold);
    ZCharFormat* pooledBold = pool.AcquireCopy(&scratch);
    EXPECT_EQ(pooledBold->GetPool(), &pool);
    EXPECT_TRUE(pooledBold->GetAttrib().IsFlag(kAttrBold));
}

TEST_F(CharFormats, BucketsGrowAndKeepEveryFormatFindable) {
    ZCharFormatPool pool;
    // Same whole size, blue and bucket; the colour's red byte tells them apart.
    std::vector<ZCharFormat*> made;
    for (int i = 0; i < 12; ++i) made.push_back(pool.Acquire(ZCharAttrib(), ZTextColour::FromRgb(uint8_t(i + 1), 0, 0), 0));
    const CharFormatKey key = made[0]->GetKey();
    EXPECT_GE(pool.BucketSize(int((key[0] + key[1]) & 0xFF)), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(pool.Find(made[size_t(i)]->GetKey()), made[size_t(i)]) << i;
    // Positions do not wrap: a pool well past 65,536 formats still finds its first ones.
    for (int i = 0; i < 70000; ++i)
        pool.Acquire(ZCharAttrib(), ZTextColour::FromRgb(uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16 | 0x40)), 0);
    EXPECT_EQ(pool.Find(made[3]->GetKey()), made[3]);
}

TEST_F(CharFormats, MergeTakesTheNamedParts) {
    ZCharFormatPool pool;
    ZCharAttrib big;
    big.SetPointSizeF(14.5f);
    big.SetFlag(kAttrBold, true);
    big.SetFlag(kAttrStrike, true);
    ZCharFormat* base = pool.GetDefault();
    ZCharFormat* other = pool.Acquire(big, ZTextColour::FromRgb(0, 0, 255), 1);
    struct Case {
        uint32_t flags;
        int tenths;
        int attrFlags;
        uint8_t blue;
    } cases[] = {
        {0x100, 140, 0, 0},  // whole points only
        {0x01, 120, kAttrBold, 0},
        {0x400, 120, 0, 255},
        {0x5FF, 140, kAttrBold, 255},  // never strike-out or the link
    };
    for (const Case& c : cases) {
        ZCharFormat* m = pool.Merge(base, other, c.flags);
        EXPECT_EQ(m->GetAttrib().pointSizeTenths(), c.tenths) << c.flags;
        EXPECT_EQ(m->GetAttrib().GetFlags(), c.attrFlags) << c.flags;
        EXPECT_EQ(m->GetColour().b[2], c.blue) << c.flags;
        EXPECT_EQ(m->link(), 0u);
        EXPECT_EQ(pool.Merge(base, other, c.flags), m);
    }
}

TEST_F(CharFormats, ColourTextsAndComparison) {
    ZTextColour marked;
    marked.b[5] = 0x60, marked.b[6] = 3;
    ZTextColour modelled = ZTextColour::FromRgb(1, 2, 3);
    modelled.b[4] = 2;
    struct Case {
        ZTextColour c;
        std::string text;
    } cases[] = {
        {ZTextColour::FromRgb(255, 0, 0), "R=255,G=0,B=0"},
        {marked, ",PANTON=96,INDEX=3"},
        {ZTextColour(), ""},
        {modelled, "R=1,G=2,B=3,MODEL=2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColourToText(c.c), c.text);
        EXPECT_TRUE(CompareTextColours(TextToColour(c.text), c.c)) << c.text;
    }
    struct Read {
        std::string text;
        std::array<int, 3> rgb;
    } reads[] = {
        {"#FF8000", {255, 128, 0}},
        {"R=1,B=3,X=9", {1, 0, 3}},
        {"r=1", {0, 0, 0}},
        {"#F", {15, 0, 0}},
        {"R=99999999999999999999999,G=-5,B=,=", {255, 251, 0}},  // huge numbers saturate, then cut
    };
    for (const Read& r : reads) {
        const ZTextColour c = TextToColour(r.text);
        EXPECT_EQ((std::array<int, 3>{c.b[0], c.b[1], c.b[2]}), r.rgb) << r.text;
    }
    ZTextColour x = ZTextColour::FromRgb(9, 9, 9), y = x;
    y.b[4] = 8;
    EXPECT_TRUE(CompareTextColours(x, y));  // models differ: equal by their RGB
    x.b[4] = 2, y.b[4] = 2, y.b[9] = 1;
    EXPECT_FALSE(CompareTextColours(x, y));
}

TEST_F(CharFormats, MeasuringOnPainters) {
    ZCharFormatPool pool;
    ZCharFormat* f = pool.GetDefault();
    EXPECT_EQ(f->GetCharWidth(nullptr, u'\t'), 83);
    EXPECT_GT(f->GetCharWidth(nullptr, u'W'), 0);  // no painter: a screen painter of its own
    // Heights are kept per painter kind and resolution: a second painter is not given the first's.
    platform::DeviceContext dc;
    render::KGdiPlusPainter screen(&dc, TRUE);
    render::KPainter gdi(&dc, TRUE);
    const int a = f->GetBaseline(&screen, u'A');
    const int b = f->GetBaseline(&gdi, u'A');
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_EQ(f->GetLineExtent(&screen, u'A'), 19);
}

}  // namespace
}  // namespace richtext
