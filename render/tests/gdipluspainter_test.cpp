#include <gtest/gtest.h>

#include "render/context.h"
#include "render/gdiplusfontcache.h"
#include "render/gdipluspainter.h"
#include "testsupport.h"

using render::CRgn;
using render::KGdiPlusPainter;
using render::KPainter;
using render::ZGdiplusFontCache;

namespace {

struct Image {
    platform::Bitmap bmp = Canvas::Transparent(40, 40);
    KGdiPlusPainter p{&bmp};
    uint32_t At(int x, int y) const { return bmp.GetArgb(x, y); }
};

TEST(GdiPlusPainter, SlotAnswers) {
    Image i;
    KPainter& p = i.p;
    EXPECT_EQ(p.GetPainterKind(), 1);
    EXPECT_EQ(p.GetLevel(), 3);
    EXPECT_EQ(p.CanUseRasterOps(), FALSE);
    EXPECT_EQ(p.SetROP2(platform::R2_XORPEN), 0);
    EXPECT_EQ(p.SetTextAlign(platform::TA_BASELINE), 0u);
    EXPECT_EQ(p.SetBkMode(platform::OPAQUE), 0);
    EXPECT_EQ(p.SetStretchBltMode(platform::HALFTONE), 0);
    EXPECT_EQ(p.SetPolyFillMode(platform::WINDING), 1);
    EXPECT_EQ(p.MoveTo(3, 4), (POINT{1, 0}));
    RECT box;
    p.GetClipBox(&box);
    EXPECT_EQ(box, (RECT{0, 0, 30000, 30000}));
}

TEST(GdiPlusPainter, FillsWithTransparencyAndOutlinesInsideTheEdge) {
    Image i;
    i.p.PushSolidBrush(RGB(255, 0, 0), 64);
    i.p.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(i.At(5, 5), 0xBFBF0000u);  // alpha 191, red 255 (premultiplied)
    i.p.PopBrush();

    Image o;
    o.p.PushNullBrush();
    o.p.PushPen(0, 1, 0, 0);
    o.p.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(o.At(9, 5), 0xFF000000u);  // a 9 x 9 frame: pixel centres on integers
    EXPECT_EQ(o.At(0, 5), 0xFF000000u);
    EXPECT_EQ(o.At(10, 5), 0u);
    EXPECT_EQ(o.At(5, 5), 0u);
}

TEST(GdiPlusPainter, PenAndBrushStacks) {
    Image i;
    i.p.PushPen(0, 1, RGB(0, 0, 255), 0);
    i.p.PushPen(2, 3, RGB(255, 0, 0), 0x1 | 0x20);
    EXPECT_EQ(i.p.GetPen().dash, platform::DashStyle::Dot);
    EXPECT_EQ(i.p.GetPen().width, 3.0f);
    EXPECT_EQ(i.p.GetPen().startCap, platform::LineCap::Flat);
    EXPECT_EQ(i.p.GetPen().join, platform::LineJoin::Bevel);
    i.p.PopPen();  // the whole pen comes back, dash style included
    EXPECT_EQ(i.p.GetPen().dash, platform::DashStyle::Solid);
    EXPECT_EQ(i.p.GetPen().width, 1.0f);
    EXPECT_EQ(i.p.GetPen().argb, 0xFF0000FFu);
    i.p.PushNullPen();
    EXPECT_FALSE(i.p.OutlineOn());
    i.p.DrawLine(0, 20, 40, 20);  // lines use the pen all the same
    EXPECT_EQ(i.At(20, 20), 0xFF0000FFu);
    i.p.PopPen();
    EXPECT_TRUE(i.p.OutlineOn());
    i.p.PopPen();
    EXPECT_FALSE(i.p.OutlineOn());

    i.p.PushSolidBrush(RGB(0, 255, 0), 0);
    i.p.PushNullBrush();
    EXPECT_FALSE(i.p.FillOn());
    i.p.PopBrush();
    EXPECT_TRUE(i.p.FillOn());
    EXPECT_EQ(i.p.GetFillBrush().SolidColor(), 0xFF00FF00u);
    i.p.PopBrush();
    EXPECT_FALSE(i.p.FillOn());
}

TEST(GdiPlusPainter, ClipCombinesAsAsked) {
    struct Case {
        int mode;
        bool left, right;  // filled at x 5 and x 15 after the clip (0..20) combined with (0..10)
    } cases[] = {{platform::RGN_AND, true, false},
                 {platform::RGN_OR, true, true},
                 {platform::RGN_XOR, false, true},
                 {platform::RGN_DIFF, false, true},
                 {platform::RGN_COPY, true, false}};
    for (const Case& k : cases) {
        Image i;
        const CRgn all = CRgn::Rect(0, 0, 20, 20), half = CRgn::Rect(0, 0, 10, 20);
        i.p.SelectClipRgn(&all);
        i.p.PushCurrentClip();
        i.p.SelectClipRgn(&half, k.mode);
        i.p.FillSolidRect(0, 0, 40, 40, 0, 0);
        EXPECT_EQ(i.At(5, 5) != 0, k.left) << k.mode;
        EXPECT_EQ(i.At(15, 5) != 0, k.right) << k.mode;
        i.p.PopCurrentClip();
        i.p.FillSolidRect(0, 0, 40, 40, RGB(255, 255, 255), 0);
        EXPECT_EQ(i.At(19, 5), 0xFFFFFFFFu);
        EXPECT_EQ(i.At(25, 5), 0u);
    }
}

TEST(GdiPlusPainter, TextMeasuresTrailingSpacesAndDrawsBelowY) {
    Image i;
    SIZE bare, spaced;
    ASSERT_TRUE(i.p.GetTextExtent(u"ab", 2, &bare));
    ASSERT_TRUE(i.p.GetTextExtent(u"ab  ", 4, &spaced));
    EXPECT_GT(spaced.cx, bare.cx + 4);
    platform::TEXTMETRICA tm;
    i.p.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmAveCharWidth, 10);  // |2 x -16 / 3|
    EXPECT_GE(tm.tmHeight, 16);
    EXPECT_GT(i.p.GetTextAscent(), i.p.GetTextDescent());

    Canvas c(120, 40);
    KGdiPlusPainter p(&c.dc, TRUE);
    p.TextOut(10, 10, u"Hello", 5);
    SIZE ext;
    p.GetTextExtent(u"Hello", 5, &ext);
    const auto [lo, hi] = c.InkColumns();
    EXPECT_GE(lo, 10);
    EXPECT_LE(hi, 10 + ext.cx + 1);
    for (int x = 0; x < 120; ++x) EXPECT_FALSE(c.Inked(x, 9)) << x;  // nothing above the top

    Canvas d(120, 40);  // glyph origins on the baseline
    KGdiPlusPainter q(&d.dc, TRUE);
    struct P : KCharPositions {
        int v[2] = {0, 12};
        const int* PositionOf(int k) const override { return k >= 0 && k < 2 ? &v[k] : nullptr; }
    } pos;
    EXPECT_EQ(q.DrawTextWithPositions(u"HH", 2, 10, 30, nullptr, 0, &pos, 100, FALSE), 1);
    EXPECT_TRUE(d.Inked(11, 28));
    EXPECT_FALSE(d.Inked(11, 31));
    EXPECT_EQ(q.DrawTextWithPositions(u"", 0, 10, 30, nullptr, 0, &pos, 100, FALSE), 0);
}

TEST(GdiPlusPainter, ViewportOriginIsTheWorldTranslation) {
    Image i;
    EXPECT_EQ(i.p.SetViewportOrg(5, 7), (POINT{0, 0}));
    EXPECT_EQ(i.p.GetViewportOrg(), (POINT{5, 7}));
    i.p.FillSolidRect(0, 0, 2, 2, 0, 0);
    EXPECT_EQ(i.At(6, 8), 0xFF000000u);
    EXPECT_EQ(i.At(1, 1), 0u);
    EXPECT_EQ(i.p.ReleaseOutput(), nullptr);
}

platform::LOGFONTA Height(int h) {
    platform::LOGFONTA lf;
    lf.lfHeight = h;
    platform::SetFaceName(lf, "Arial");
    return lf;
}

// Painters given one render context draw with its fonts; a painter given none keeps its own.
TEST(GdiplusFontCache, PaintersGivenOneRenderContextShareItsFonts) {
    const auto shared = std::make_shared<render::RenderContext>();
    Image a, b, alone;
    a.p.SetRenderContext(shared);
    b.p.SetRenderContext(shared);
    auto measure = [](KGdiPlusPainter& p) {
        platform::LOGFONTA lf = Height(-14);
        p.SelectFontIndirect(&lf, 100);
        SIZE size;
        EXPECT_TRUE(p.GetTextExtent(u"ab", 2, &size));
        return p.CurrentLogFont();
    };
    const platform::LOGFONTA font = measure(a.p);
    const int once = shared->Fonts().UseCount(font);
    ASSERT_GT(once, 0);
    measure(b.p);
    EXPECT_EQ(shared->Fonts().UseCount(font), 2 * once);
    measure(alone.p);
    EXPECT_EQ(shared->Fonts().UseCount(font), 2 * once);
    EXPECT_EQ(shared->Fonts().Count(), 1);
    shared->ClearFonts();
    EXPECT_EQ(shared->Fonts().Count(), 0);
}

TEST(GdiplusFontCache, EvictsTheLeastUsedWithTheLowestKey) {
    ZGdiplusFontCache cache(10);
    for (int h = -10; h >= -19; --h) cache.GetFont(Height(h));
    cache.GetFont(Height(-12));
    cache.GetFont(Height(-19));  // -19 sorts first (0xED...) but is now used twice
    EXPECT_EQ(cache.Count(), 10);
    cache.GetFont(Height(-20));  // 0xEC sorts before all; the lowest key among single uses is -18
    EXPECT_EQ(cache.Count(), 10);
    EXPECT_EQ(cache.UseCount(Height(-18)), 0);
    EXPECT_EQ(cache.UseCount(Height(-19)), 2);
    EXPECT_EQ(cache.UseCount(Height(-12)), 2);
    EXPECT_EQ(cache.UseCount(Height(-20)), 1);
    EXPECT_EQ(cache.GetFont(Height(-12)).EmPixels(), 12.0f);
    EXPECT_EQ(cache.UseCount(Height(-12)), 3);
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
}

// Fonts asked for in turn (two faces of a text) count every use, and one that was dropped or
// cleared is made again, not answered from what was asked for last.
TEST(GdiplusFontCache, FontsAskedForInTurnCountEveryUseAndComeBackAfterEviction) {
    ZGdiplusFontCache cache(2);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cache.GetFont(Height(-11)).EmPixels(), 11.0f);
        EXPECT_EQ(cache.GetFont(Height(-12)).EmPixels(), 12.0f);
        if (i % 2) EXPECT_EQ(cache.GetFont(Height(-12)).EmPixels(), 12.0f);
    }
    EXPECT_EQ(cache.UseCount(Height(-11)), 5);
    EXPECT_EQ(cache.UseCount(Height(-12)), 7);
    EXPECT_EQ(cache.GetFont(Height(-13)).EmPixels(), 13.0f);  // -11 goes
    EXPECT_EQ(cache.UseCount(Height(-11)), 0);
    EXPECT_EQ(cache.GetFont(Height(-11)).EmPixels(), 11.0f);  // -13 goes
    EXPECT_EQ(cache.UseCount(Height(-11)), 1);
    EXPECT_EQ(cache.UseCount(Height(-13)), 0);
    EXPECT_EQ(cache.GetFont(Height(-12)).EmPixels(), 12.0f);
    EXPECT_EQ(cache.UseCount(Height(-12)), 8);
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(cache.GetFont(Height(-12)).EmPixels(), 12.0f);
    EXPECT_EQ(cache.UseCount(Height(-12)), 1);
}

}  // namespace
