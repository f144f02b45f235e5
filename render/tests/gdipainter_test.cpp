#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/tests/support/metafile_writer.h"
#include "render/painter.h"
#include "testsupport.h"

using render::CBitmap;
using render::CDC;
using render::CRgn;
using render::KClientPainter;
using render::KPainter;
using render::KScrollView;

namespace {

struct View : KScrollView {
    Canvas canvas{50, 50};
    int released = 0;
    CDC* GetDC() override { return &canvas.dc; }
    void ReleaseDC(CDC* dc) override { released += dc == &canvas.dc; }
    POINT GetScrollPosition() const override { return {30, 40}; }
};

TEST(GdiPainter, SlotAnswers) {
    Canvas c(4, 4);
    KPainter gdi(&c.dc, FALSE);
    View view;
    KClientPainter client(&view);
    EXPECT_EQ(gdi.GetPainterKind(), 0);
    EXPECT_EQ(client.GetPainterKind(), 2);
    for (KPainter* p : {static_cast<KPainter*>(&gdi), static_cast<KPainter*>(&client)}) {
        EXPECT_EQ(p->GetLevel(), 1);
        EXPECT_EQ(p->CanUseRasterOps(), TRUE);
        EXPECT_EQ(p->ReservedOp(1, 2, 3), 0);
    }
    EXPECT_EQ(gdi.LineTo(2, 2), (POINT{1, 0}));
    EXPECT_EQ(c.dc.GetStretchBltMode(), platform::HALFTONE);
}

TEST(GdiPainter, ClientPainterScrollsAndReleasesItsWindowDc) {
    View view;
    {
        KClientPainter p(&view);
        EXPECT_EQ(p.GetViewportOrg(), (POINT{-30, -40}));
        p.FillSolidRect(35, 45, 2, 2, 0, 0);
    }
    EXPECT_EQ(view.released, 1);
    EXPECT_EQ(view.canvas.bmp.GetPixel(5, 5), 0u);
}

platform::LOGFONTA SelectedFont(CDC& dc) {
    return dc.CurrentFont().LogFont();
}

TEST(GdiPainter, SelectFontHeightsAndKey) {
    Canvas c(4, 4);
    KPainter p(&c.dc, TRUE);
    ASSERT_TRUE(p.SelectFont("", 12, 0x8 | 0x1, 100, 100, 0, 96));
    platform::LOGFONTA lf = SelectedFont(c.dc);
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(std::string(lf.lfFaceName.data()), platform::FromUtf16(u"굴림"));
    const platform::Font first = c.dc.CurrentFont();
    ASSERT_TRUE(p.SelectFont("", 12, 0x8 | 0x1, 100, 100, 0, 96));
    EXPECT_EQ(c.dc.CurrentFont().Impl(), first.Impl());  // same key: nothing made

    struct Case {
        int size, zoom, dpi;
        LONG height;
    } cases[] = {
        {-20, 50, 96, 10}, {0, 100, 96, -1}, {10, 150, 96, -20}, {12, 100, 0, -16}, {24, 50, 120, -20}};
    for (const Case& k : cases) {
        ASSERT_TRUE(p.SelectFont("Arial", k.size, 0, k.zoom, 100, 0, k.dpi));
        EXPECT_EQ(SelectedFont(c.dc).lfHeight, k.height) << k.size << " " << k.zoom;
    }
    ASSERT_TRUE(p.SelectFont("Arial", 20, 0, 100, 80, 0, 96));
    const LONG natural = platform::Font::FromLogFont([] {
                             platform::LOGFONTA n;
                             n.lfHeight = -26;
                             platform::SetFaceName(n, "Arial");
                             return n;
                         }())
                             .Metrics()
                             .tmAveCharWidth;
    EXPECT_EQ(SelectedFont(c.dc).lfWidth, 80 * natural / 100);
    platform::LOGFONTA direct = SelectedFont(c.dc);
    ASSERT_TRUE(p.SelectFontIndirect(&direct, 100));  // selected again without a release
    p.ReleaseFont();
    EXPECT_EQ(p.CurrentFontKey().size, 0);
    EXPECT_TRUE(c.dc.CurrentFont().LogFont().lfHeight == 16);  // the DC's own font is back
}

TEST(GdiPainter, PushAndPopRestoreWhatWasSelected) {
    Canvas c(20, 20);
    KPainter p(&c.dc, TRUE);
    const platform::Pen original = c.dc.CurrentPen();
    p.PushPen(platform::PS_DOT, 3, RGB(1, 2, 3), 0);
    EXPECT_EQ(c.dc.CurrentPen(), (platform::Pen{platform::PS_DOT, 3, RGB(1, 2, 3)}));
    p.PushNullPen();
    p.PopPen();
    EXPECT_EQ(c.dc.CurrentPen().width, 3);
    p.PopPen();
    EXPECT_EQ(c.dc.CurrentPen(), original);
    p.PopPen();  // empty: nothing happens
    EXPECT_EQ(c.dc.CurrentPen(), original);

    p.PushSolidBrush(RGB(9, 9, 9), 0);
    p.PushNullBrush();
    EXPECT_EQ(c.dc.CurrentBrush().style, platform::BrushStyle::Null);
    p.PopBrush();
    EXPECT_EQ(c.dc.CurrentBrush().color, RGB(9, 9, 9));
    p.PopBrush();
    EXPECT_EQ(c.dc.CurrentBrush().color, RGB(255, 255, 255));
}

TEST(GdiPainter, PopCurrentClipRestoresTheClipAsItWas) {
    Canvas c(20, 20);
    KPainter p(&c.dc, TRUE);
    p.PushCurrentClip();  // no clip
    const CRgn ellipse = CRgn::Ellipse(0, 0, 20, 20);
    p.SelectClipRgn(&ellipse);
    p.PushCurrentClip();  // an ellipse
    const CRgn small = CRgn::Rect(5, 5, 6, 6);
    p.SelectClipRgn(&small);
    RECT box;
    p.GetClipBox(&box);
    EXPECT_EQ(box, (RECT{5, 5, 6, 6}));
    p.PopCurrentClip();
    p.FillSolidRect(0, 0, 20, 20, 0, 0);
    EXPECT_FALSE(c.Inked(0, 0));  // the ellipse's corner stays clipped
    EXPECT_TRUE(c.Inked(10, 10));
    p.PopCurrentClip();
    EXPECT_FALSE(c.dc.HasClip());
}

TEST(GdiPainter, FillClosedBezierNeedsThirteenPoints) {
    Canvas c(30, 30);
    KPainter p(&c.dc, TRUE);
    p.PushSolidBrush(0, 0);
    POINT pts[13] = {{15, 2}, {22, 2}, {28, 8}, {28, 15}, {28, 22}, {22, 28}, {15, 28},
                     {8, 28}, {2, 22}, {2, 15}, {2, 8},   {8, 2},   {15, 2}};
    EXPECT_EQ(p.FillClosedBezier(pts, 12), FALSE);
    EXPECT_FALSE(c.Inked(15, 15));
    EXPECT_EQ(p.FillClosedBezier(pts, 13), TRUE);
    EXPECT_TRUE(c.Inked(15, 15));
    EXPECT_FALSE(c.Inked(1, 1));
    p.PopBrush();
}

TEST(GdiPainter, BitmapsAndOutput) {
    platform::Bitmap src(20, 4);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 4; ++y) src.SetPixel(x, y, RGB(x, y, 7));
    Canvas c(20, 4);
    KPainter p(&c.dc, TRUE);
    p.DrawBitmap(0, 0, &src, 10, 0, 5, -1);  // 5 columns from source column 10, full height
    EXPECT_EQ(c.bmp.GetPixel(0, 3), RGB(10, 3, 7));
    EXPECT_EQ(c.bmp.GetPixel(4, 0), RGB(14, 0, 7));
    EXPECT_FALSE(c.bmp.GetPixel(5, 0) == RGB(15, 0, 7));
    EXPECT_EQ(p.ReleaseOutput(), &c.dc);  // a caller's DC goes back to the caller

    platform::Bitmap a(3, 3), b(3, 3);
    {
        KPainter own(&a);
        const CBitmap* first = own.SelectBitmapOnce(&b);  // already selected: keeps a
        EXPECT_EQ(own.SelectBitmapOnce(&b), first);
        own.FillSolidRect(0, 0, 3, 3, RGB(255, 0, 0), 0);
        EXPECT_EQ(own.ReleaseOutput(), nullptr);
        EXPECT_EQ(own.GetHdc(), nullptr);
    }
    EXPECT_EQ(a.GetPixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(b.GetPixel(1, 1), 0u);
    KPainter none;
    EXPECT_EQ(none.DrawBitmapStretched(&a, nullptr), FALSE);
    EXPECT_EQ(none.DeleteDC(), FALSE);
}

struct Positions : KCharPositions {
    std::vector<int> v;
    const int* PositionOf(int key) const override {
        return key >= 0 && key < int(v.size()) ? &v[size_t(key)] : nullptr;
    }
};

TEST(GdiPainter, TextWithPositionsAdvancesByScaledPositionsOnTheBaseline) {
    Positions pos;
    pos.v = {0, 10, 25};
    for (int zoom : {100, 200}) {
        Canvas a(120, 30), b(120, 30);
        KPainter pa(&a.dc, TRUE), pb(&b.dc, TRUE);
        for (KPainter* p : {&pa, &pb}) {
            p->SetBkMode(platform::TRANSPARENT);
            p->SelectFont("Arial", 12, 0, 100, 100, 0, 96);
        }
        pa.DrawTextWithPositions(u"ABC", 3, 5, 20, nullptr, 0, &pos, zoom, FALSE);
        const int step1 = 10 * zoom / 100, step2 = 15 * zoom / 100;
        // The same glyphs with their top at the baseline minus the ascent.
        const int top = 20 - pb.GetTextAscent();
        pb.TextOut(5, top, u"A", 1);
        pb.TextOut(5 + step1, top, u"B", 1);
        pb.TextOut(5 + step1 + step2, top, u"C", 1);
        EXPECT_EQ(a.bmp.GetBits(), b.bmp.GetBits()) << zoom;
        EXPECT_EQ(a.dc.SetTextAlign(0), 0u) << "the text alignment is restored";
    }
}

}  // namespace

namespace {

TEST(GdiPainter, DashedFrameLeavesTheDcAsItWas) {
    Canvas c(40, 10);
    KPainter p(&c.dc, TRUE);
    const platform::Pen pen = c.dc.CurrentPen();
    c.dc.SetBkColor(RGB(255, 0, 0));
    EXPECT_EQ(p.DrawDashedFrame(nullptr), 1);
    const RECT r{0, 0, 40, 10};
    EXPECT_EQ(p.DrawDashedFrame(&r), 1);
    std::string top;
    for (int x = 0; x < 30; ++x) top += c.Inked(x, 0) ? '#' : '.';
    // Dashes of 18 with gaps of 6 left transparent, not filled with the red background.
    EXPECT_NE(top.find(std::string(18, '#') + "......#"), std::string::npos) << top;
    EXPECT_FALSE(c.Inked(20, 5));  // no fill
    EXPECT_EQ(c.dc.CurrentPen(), pen);
    EXPECT_EQ(c.dc.SetBkMode(platform::OPAQUE), platform::OPAQUE);
}

TEST(GdiPainter, MetafileSlotsPlayIntoTheDc) {
    mftest::EmfWriter e(10, 10);
    e.Rec(39, {1, 0, int32_t(RGB(255, 0, 0)), 0});  // red brush
    e.Rec(37, {1});
    e.Rec(43, {0, 0, 10, 10});
    const auto emf = e.Finish();
    mftest::WmfWriter w;
    w.Rec(0x02FC, {0, 0xFF, 0, 0});
    w.Rec(0x012D, {0});
    w.Rec(0x041B, {40, 40, 20, 20});
    const auto wmf = w.Finish();
    Canvas c(40, 40);
    KPainter p(&c.dc, TRUE);
    const EnhMetafile enh{emf};
    const RECT r{0, 0, 20, 20};
    EXPECT_TRUE(p.PlayEnhMetaFile(&enh, &r));
    const WinMetafile win{wmf};
    EXPECT_TRUE(p.PlayMetaFile(&win));
    EXPECT_EQ(c.bmp.GetPixel(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(c.bmp.GetPixel(30, 30), RGB(255, 0, 0));
    EXPECT_EQ(c.bmp.GetPixel(30, 10), RGB(255, 255, 255));
    const std::vector<uint8_t> junk(40, 7);
    const EnhMetafile bad{junk};
    EXPECT_FALSE(p.PlayEnhMetaFile(&bad, &r));
    EXPECT_FALSE(p.PlayEnhMetaFile(nullptr, &r));
}

}  // namespace
