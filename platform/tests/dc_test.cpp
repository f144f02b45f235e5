#include "platform/dc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Ink map of a surface: '#' black, '.' white, 'o' anything else.
std::string Picture(const Bitmap& b) {
    std::string s;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            const COLORREF c = b.GetPixel(x, y);
            s += c == 0 ? '#' : c == RGB(255, 255, 255) ? '.' : 'o';
        }
        s += '\n';
    }
    return s;
}

struct Canvas {
    Bitmap bmp;
    DeviceContext dc;
    Canvas(int w, int h) : bmp(w, h), dc(bmp) { bmp.Fill(0xFFFFFFFF); }
    std::string Pic() const { return Picture(bmp); }
};

TEST(DcShapes, RectangleAndEllipseExcludeRightAndBottomEdges) {
    Canvas c(7, 5);
    c.dc.SelectBrush(Brush::Null());
    c.dc.Rectangle(1, 1, 6, 4);
    EXPECT_EQ(c.Pic(),
              ".......\n"
              ".#####.\n"
              ".#...#.\n"
              ".#####.\n"
              ".......\n");

    Canvas n(6, 5);  // without a pen the fill loses the last row and column too
    n.dc.SelectPen(Pen::Null());
    n.dc.SelectBrush(Brush::Solid(0));
    n.dc.Rectangle(1, 1, 5, 4);
    EXPECT_EQ(n.Pic(),
              "......\n"
              ".###..\n"
              ".###..\n"
              "......\n"
              "......\n");

    Canvas e(12, 12);
    e.dc.SelectBrush(Brush::Null());
    e.dc.Ellipse(1, 1, 11, 9);
    const std::string pic = e.Pic();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (x < 1 || x >= 11 || y < 1 || y >= 9) {
                EXPECT_EQ(pic[y * 13 + x], '.') << x << "," << y;
            }
    EXPECT_EQ(e.bmp.GetPixel(1, 5), 0u);   // leftmost column touched
    EXPECT_EQ(e.bmp.GetPixel(10, 5), 0u);  // right - 1 touched
    EXPECT_EQ(e.bmp.GetPixel(6, 8), 0u);   // bottom - 1 touched
}

TEST(DcShapes, LineToOmitsItsLastPixel) {
    Canvas c(8, 3);
    c.dc.MoveTo(1, 1);
    c.dc.LineTo(6, 1);
    EXPECT_EQ(c.Pic(), "........\n.#####..\n........\n");
    EXPECT_EQ(c.dc.GetCurrentPosition(), (POINT{6, 1}));
}

TEST(DcPens, ThinPensDashWithTheirOwnPatternsWidePensStaySolid) {
    struct Case {
        int style;
        std::string start;  // first pixels of a horizontal line in transparent mode
    } cases[] = {
        {PS_DOT, "###...###...###"},
        {PS_DASHDOT, "#########......###......"},
        {PS_DASHDOTDOT, "#########...###...###...###"},
        {PS_DASH, std::string(18, '#') + "......##"},
    };
    for (const Case& k : cases) {
        Canvas c(40, 1);
        c.dc.SetBkMode(TRANSPARENT);
        c.dc.SelectPen(Pen{k.style, 1, 0});
        c.dc.MoveTo(0, 0);
        c.dc.LineTo(40, 0);
        EXPECT_EQ(c.Pic().substr(0, k.start.size()), k.start) << k.style;
    }
    Canvas o(12, 1);  // opaque mode fills the gaps with the background colour
    o.dc.SetBkColor(RGB(255, 0, 0));
    o.dc.SelectPen(Pen{PS_DOT, 0, 0});
    o.dc.MoveTo(0, 0);
    o.dc.LineTo(12, 0);
    EXPECT_EQ(o.Pic(), "###ooo###ooo\n");

    Canvas w(30, 9);
    w.dc.SelectPen(Pen{PS_DASH, 5, 0});
    w.dc.MoveTo(5, 4);
    w.dc.LineTo(25, 4);
    for (int x = 5; x <= 25; ++x) EXPECT_EQ(w.bmp.GetPixel(x, 4), 0u) << x;  // solid
    EXPECT_EQ(w.bmp.GetPixel(3, 4), 0u);  // round cap reaches past the end point
    EXPECT_NE(w.bmp.GetPixel(3, 2), 0u);  // but not its corner
}

TEST(DcPens, FarOffThinLinesDrawTheirVisiblePartInPhase) {
    // A dotted line from far left keeps the pattern it would have had walked from its start.
    const int start = -(6 << 24);  // a whole number of dot periods before x = 0
    Canvas near(12, 1), distant(12, 1);
    for (Canvas* c : {&near, &distant}) {
        c->dc.SetBkMode(TRANSPARENT);
        c->dc.SelectPen(Pen{PS_DOT, 1, 0});
    }
    near.dc.MoveTo(0, 0);
    near.dc.LineTo(12, 0);
    distant.dc.MoveTo(start, 0);
    distant.dc.LineTo(12, 0);
    EXPECT_EQ(distant.Pic(), near.Pic());

    // A rectangle of damaged coordinates comes back at once with only its visible edges.
    const int far = 1 << 30;
    Canvas r(6, 6);
    r.dc.SelectBrush(Brush::Null());
    r.dc.Rectangle(-far, 2, far, far);
    EXPECT_EQ(r.Pic(), "......\n......\n######\n......\n......\n......\n");
    Canvas d(5, 5);  // a diagonal across the surface lands on the same pixels as the short one
    d.dc.MoveTo(-far, -far);
    d.dc.LineTo(far, far);
    EXPECT_EQ(d.Pic(), "#....\n.#...\n..#..\n...#.\n....#\n");
}

TEST(DcState, DamagedOriginsAndExtentsSaturateInsteadOfOverflowing) {
    // Origins and scales from a damaged metafile push logical corners past the integer range.
    const int big = INT_MAX - 2;
    Canvas t(4, 4);
    t.dc.SetViewportOrg(big, 0);
    POINT p[] = {{big, 1}, {-big, 1}};
    t.dc.LPtoDP(p, 2);
    EXPECT_GE(p[0].x, 1 << 29);  // far right, not wrapped round to the left
    EXPECT_EQ(p[1].x, 0);
    t.dc.DPtoLP(p, 2);
    EXPECT_EQ(p[1].x, -big);
    t.dc.SetWindowOrg(-big, 0);
    t.dc.DPtoLP(p, 2);  // back beyond the lower end: held there
    EXPECT_EQ(p[1].x, INT_MIN);

    Canvas s(4, 4);  // a huge scale fills the surface, it does not wrap to nothing
    s.dc.SetMapMode(MM_ANISOTROPIC);
    s.dc.SetWindowExt(1, 1);
    s.dc.SetViewportExt(big, big);
    s.dc.SelectPen(Pen::Null());
    s.dc.SelectBrush(Brush::Solid(0));
    s.dc.Rectangle(-big, -big, big, big);
    EXPECT_EQ(s.Pic(), "####\n####\n####\n####\n");
}

TEST(DcPens, CosmeticPenStaysOnePixelUnderScaling) {
    Canvas c(40, 40);
    c.dc.SetMapMode(MM_ANISOTROPIC);
    c.dc.SetWindowExt(1, 1);
    c.dc.SetViewportExt(10, 10);
    c.dc.SelectPen(Pen{PS_SOLID, 1, 0});
    c.dc.MoveTo(0, 2);
    c.dc.LineTo(3, 2);  // device (0,20)-(30,20)
    EXPECT_EQ(c.bmp.GetPixel(10, 20), 0u);
    EXPECT_NE(c.bmp.GetPixel(10, 19), 0u);
    EXPECT_NE(c.bmp.GetPixel(10, 21), 0u);
    c.dc.SelectPen(Pen{PS_SOLID, 2, 0});  // geometric: 20 device pixels wide
    c.dc.MoveTo(1, 0);
    c.dc.LineTo(1, 4);
    EXPECT_EQ(c.bmp.GetPixel(1, 5), 0u);
}

TEST(DcFill, PolygonFillModes) {
    const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    for (int mode : {ALTERNATE, WINDING}) {
        Canvas c(21, 21);
        c.dc.SelectPen(Pen::Null());
        c.dc.SelectBrush(Brush::Solid(0));
        c.dc.SetPolyFillMode(mode);
        c.dc.Polygon(star, 5);
        EXPECT_EQ(c.bmp.GetPixel(10, 3), 0u);                             // a point
        EXPECT_EQ(c.bmp.GetPixel(10, 10) == 0, mode == WINDING) << mode;  // the centre
    }
}

TEST(DcClip, FiveCombineModes) {
    struct Case {
        int mode;
        bool inA, inBoth, inB;  // (2,5) only in a, (7,5) in both, (12,5) only in b
    } cases[] = {{RGN_AND, false, true, false},
                 {RGN_OR, true, true, true},
                 {RGN_XOR, true, false, true},
                 {RGN_DIFF, true, false, false},
                 {RGN_COPY, true, true, false}};
    const Region a = Region::Rect(0, 0, 10, 10), b = Region::Rect(5, 0, 15, 10);
    for (const Case& k : cases) {
        Region r;
        r.Combine(a, b, k.mode);
        EXPECT_EQ(r.Contains(2, 5), k.inA) << k.mode;
        EXPECT_EQ(r.Contains(7, 5), k.inBoth) << k.mode;
        EXPECT_EQ(r.Contains(12, 5), k.inB) << k.mode;

        Canvas c(16, 10);  // the same through the DC's clip (copy selects a)
        c.dc.SelectClipRgn(&b);
        c.dc.SelectClipRgn(&a, RGN_COPY);
        if (k.mode != RGN_COPY) {
            c.dc.SelectClipRgn(&b, k.mode);
        }
        c.dc.FillSolidRect({0, 0, 16, 10}, 0);
        EXPECT_EQ(c.bmp.GetPixel(2, 5) == 0, k.inA) << k.mode;
        EXPECT_EQ(c.bmp.GetPixel(12, 5) == 0, k.inB && k.mode != RGN_COPY) << k.mode;
    }
    // Two squares, one inside the other and drawn the other way round.
    const POINT squares[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 3}, {3, 7}, {7, 7}, {7, 3}};
    const POINT same[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 3}, {7, 3}, {7, 7}, {3, 7}};
    const int counts[] = {4, 4};
    EXPECT_FALSE(Region::PolyPolygon(squares, counts, 2, ALTERNATE).Contains(5, 5));
    EXPECT_FALSE(Region::PolyPolygon(squares, counts, 2, WINDING).Contains(5, 5));
    EXPECT_TRUE(Region::PolyPolygon(same, counts, 2, WINDING).Contains(5, 5));
    EXPECT_TRUE(Region::PolyPolygon(squares, counts, 2, WINDING).Contains(1, 1));
    EXPECT_FALSE(Region::PolyPolygon(squares, counts, 2, WINDING).Contains(10, 5));
    // A tall polygon of many points (a comb of 3000 teeth) is converted in bands and keeps its shape,
    // alone and as a part of a polygon list.
    std::vector<POINT> comb;
    for (int i = 0; i < 3000; ++i) comb.push_back({i * 2, i % 2 ? 0 : 4000});
    comb.push_back({5998, 6000});
    comb.push_back({0, 6000});
    const Region tall = Region::Polygon(comb.data(), int(comb.size()), ALTERNATE);
    EXPECT_TRUE(tall.Contains(1, 5000));
    EXPECT_TRUE(tall.Contains(2, 3900));
    EXPECT_FALSE(tall.Contains(4, 200));
    EXPECT_FALSE(tall.Contains(3000, 6500));
    const int combCount = int(comb.size());
    const Region tallList = Region::PolyPolygon(comb.data(), &combCount, 1, ALTERNATE);
    EXPECT_TRUE(tallList.Contains(1, 5000));
    EXPECT_TRUE(tallList.Contains(2, 3900));
    EXPECT_FALSE(tallList.Contains(4, 200));
    EXPECT_EQ(Region::Ellipse(0, 0, 10, 10).Contains(0, 0), false);
    EXPECT_EQ(Region::Ellipse(0, 0, 10, 10).Contains(5, 5), true);
    EXPECT_EQ(Region::Rect(0, 0, 10, 10).Contains(10, 5), false);
}

TEST(DcRop, XorDrawnTwiceRestoresTheSurface) {
    Canvas c(40, 30);
    for (int i = 0; i < 40; ++i) c.bmp.SetPixel(i, i % 30, RGB(i * 6, 255 - i * 5, 77));
    const auto before = c.bmp.GetBits();
    c.dc.SetROP2(R2_XORPEN);
    c.dc.SelectPen(Pen{PS_SOLID, 1, RGB(200, 30, 90)});
    c.dc.SelectBrush(Brush::Solid(RGB(10, 220, 130)));
    for (int pass = 0; pass < 2; ++pass) {
        c.dc.Rectangle(2, 2, 20, 15);
        c.dc.MoveTo(0, 0);
        c.dc.LineTo(39, 29);
        const POINT tri[] = {{25, 2}, {38, 20}, {22, 25}};
        c.dc.Polygon(tri, 3);
        if (pass == 0) {
            EXPECT_NE(c.bmp.GetBits(), before);
        }
    }
    EXPECT_EQ(c.bmp.GetBits(), before);
}

TEST(DcRop, Rop2ModesOnWhite) {
    struct Case {
        int rop;
        COLORREF expect;
    } cases[] = {{R2_BLACK, 0},
                 {R2_WHITE, 0xFFFFFF},
                 {R2_NOT, 0},
                 {R2_COPYPEN, RGB(255, 0, 0)},
                 {R2_NOTCOPYPEN, RGB(0, 255, 255)},
                 {R2_MASKPEN, RGB(255, 0, 0)},
                 {R2_NOP, 0xFFFFFF}};
    for (const Case& k : cases) {
        Canvas c(4, 1);
        c.dc.SetROP2(k.rop);
        c.dc.SelectPen(Pen{PS_SOLID, 1, RGB(255, 0, 0)});
        c.dc.MoveTo(0, 0);
        c.dc.LineTo(4, 0);
        EXPECT_EQ(c.bmp.GetPixel(1, 0), k.expect) << k.rop;
    }
}

TEST(DcBlit, RasterOperations) {
    Bitmap srcBmp(4, 4);
    srcBmp.Fill(0xFF000000u | 0x00F0F0F0u);
    srcBmp.SetPixel(1, 1, RGB(0x12, 0x34, 0x56));
    DeviceContext src(srcBmp);
    struct Case {
        DWORD rop;
        COLORREF expect;  // at (1,1) over a destination of 0x0F0F0F with pattern red
    } cases[] = {
        {SRCCOPY, RGB(0x12, 0x34, 0x56)},
        {SRCINVERT, RGB(0x1D, 0x3B, 0x59)},
        {SRCAND, RGB(0x02, 0x04, 0x06)},
        {SRCPAINT, RGB(0x1F, 0x3F, 0x5F)},
        {NOTSRCCOPY, RGB(0xED, 0xCB, 0xA9)},
        {DSTINVERT, RGB(0xF0, 0xF0, 0xF0)},
        {PATCOPY, RGB(255, 0, 0)},
        {PATINVERT, RGB(0xF0, 0x0F, 0x0F)},
        {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFF},
        {MERGECOPY, RGB(0x12, 0, 0)},
        {SRCERASE, RGB(0x10, 0x30, 0x50)},
    };
    for (const Case& k : cases) {
        Bitmap dst(4, 4);
        dst.Fill(0xFF0F0F0F);
        DeviceContext dc(dst);
        dc.SelectBrush(Brush::Solid(RGB(255, 0, 0)));
        EXPECT_TRUE(dc.BitBlt(0, 0, 4, 4, &src, 0, 0, k.rop));
        EXPECT_EQ(dst.GetPixel(1, 1), k.expect) << std::hex << k.rop;
    }
}

TEST(DcBlit, StretchModesAlphaAndTransparency) {
    Bitmap srcBmp(2, 1);
    srcBmp.SetPixel(0, 0, 0);
    srcBmp.SetPixel(1, 0, RGB(255, 255, 255));
    DeviceContext src(srcBmp);

    Canvas nearest(8, 1);
    nearest.dc.SetStretchBltMode(COLORONCOLOR);
    nearest.dc.StretchBlt(0, 0, 8, 1, &src, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(nearest.Pic(), "####....\n");
    Canvas mirrored(8, 1);
    mirrored.dc.SetStretchBltMode(COLORONCOLOR);
    mirrored.dc.StretchBlt(7, 0, -8, 1, &src, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(mirrored.Pic(), "....####\n");
    Canvas smooth(8, 1);
    smooth.dc.SetStretchBltMode(HALFTONE);
    smooth.dc.StretchBlt(0, 0, 8, 1, &src, 0, 0, 2, 1, SRCCOPY);
    EXPECT_NE(smooth.Pic().find('o'), std::string::npos);  // intermediate greys

    Bitmap grey(1, 1);
    grey.SetPixel(0, 0, RGB(200, 100, 0));
    DeviceContext g(grey);
    Canvas a(1, 1);  // constant alpha 128 over white
    a.dc.AlphaBlend(0, 0, 1, 1, &g, 0, 0, 1, 1, BLENDFUNCTION{0, 0, 128, 0});
    EXPECT_EQ(a.bmp.GetPixel(0, 0), RGB(227, 177, 127));

    Bitmap pm(1, 1, true);  // premultiplied half-transparent red
    pm.SetBits(std::vector<uint8_t>{0, 0, 128, 128});
    DeviceContext p(pm);
    Canvas b(1, 1);
    b.dc.AlphaBlend(0, 0, 1, 1, &p, 0, 0, 1, 1, BLENDFUNCTION{0, 0, 255, AC_SRC_ALPHA});
    EXPECT_EQ(b.bmp.GetPixel(0, 0), RGB(255, 127, 127));
    EXPECT_FALSE(b.dc.AlphaBlend(0, 0, 1, 1, &p, 0, 0, 2, 2, BLENDFUNCTION{}));  // source out of bounds

    Bitmap keyed(2, 1);
    keyed.SetPixel(0, 0, RGB(255, 0, 255));
    keyed.SetPixel(1, 0, 0);
    DeviceContext k(keyed);
    Canvas t(2, 1);
    t.dc.TransparentBlt(0, 0, 2, 1, &k, 0, 0, 2, 1, RGB(255, 0, 255));
    EXPECT_EQ(t.Pic(), ".#\n");
}

TEST(DcBlit, StretchDIBitsCountsSourceRowsFromTheBottom) {
    // 1x2 24-bit bottom-up: stored row 0 (bottom) blue, row 1 (top) red.
    std::vector<uint8_t> header(40, 0);
    header[0] = 40, header[4] = 1, header[8] = 2, header[12] = 1, header[14] = 24;
    const std::vector<uint8_t> bits = {255, 0, 0, 0, 0, 0, 255, 0};
    Canvas c(1, 2);
    EXPECT_EQ(c.dc.StretchDIBits(0, 0, 1, 2, 0, 0, 1, 2, bits, header, SRCCOPY), 2);
    EXPECT_EQ(c.bmp.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(c.bmp.GetPixel(0, 1), RGB(0, 0, 255));
    Canvas one(1, 1);  // source row 0 is the bottom row
    one.dc.StretchDIBits(0, 0, 1, 1, 0, 0, 1, 1, bits, header, SRCCOPY);
    EXPECT_EQ(one.bmp.GetPixel(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(one.dc.StretchDIBits(0, 0, 1, 1, 0, 0, 1, 1, std::span(bits).first(3), header, SRCCOPY), 0);
}

TEST(DcBlit, StretchesFarBeyondTheSurfaceScaleOnlyWhatShows) {
    // The 1x2 bitmap from above, stretched to 40000 pixels a side around a 4x4 surface: the boundary
    // between its rows still lands where the whole stretch puts it.
    std::vector<uint8_t> header(40, 0);
    header[0] = 40, header[4] = 1, header[8] = 2, header[12] = 1, header[14] = 24;
    const std::vector<uint8_t> bits = {255, 0, 0, 0, 0, 0, 255, 0};
    Canvas c(4, 4);
    EXPECT_EQ(c.dc.StretchDIBits(-20000, -19998, 40000, 40000, 0, 0, 1, 2, bits, header, SRCCOPY), 2);
    EXPECT_EQ(c.bmp.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(c.bmp.GetPixel(3, 1), RGB(255, 0, 0));
    EXPECT_EQ(c.bmp.GetPixel(0, 2), RGB(0, 0, 255));
    EXPECT_EQ(c.bmp.GetPixel(3, 3), RGB(0, 0, 255));

    Canvas m(4, 4);  // mirrored both ways, ends near the integer range
    m.dc.StretchDIBits(INT_MAX - 2, 20002, -(INT_MAX - 2), -40000, 0, 0, 1, 2, bits, header, SRCCOPY);
    EXPECT_EQ(m.bmp.GetPixel(1, 0), RGB(0, 0, 255));
    EXPECT_EQ(m.bmp.GetPixel(1, 3), RGB(255, 0, 0));

    // Blends and keyed copies of a 1x2 source (black over magenta) stretched as far.
    Bitmap two(1, 2);
    two.SetPixel(0, 0, 0);
    two.SetPixel(0, 1, RGB(255, 0, 255));
    DeviceContext from(two);
    Canvas a(4, 4), k(4, 4);
    EXPECT_TRUE(
        a.dc.AlphaBlend(-20000, -19998, 40000, 40000, &from, 0, 0, 1, 2, BLENDFUNCTION{0, 0, 255, 0}));
    EXPECT_EQ(a.Pic(), "####\n####\noooo\noooo\n");
    EXPECT_TRUE(k.dc.TransparentBlt(-20000, -19998, 40000, 40000, &from, 0, 0, 1, 2, RGB(255, 0, 255)));
    EXPECT_EQ(k.Pic(), "####\n####\n....\n....\n");
}

TEST(DcState, MappingSaveRestoreAndPixels) {
    Canvas c(100, 100);
    c.dc.SetMapMode(MM_ANISOTROPIC);
    c.dc.SetWindowOrg(10, 10);
    c.dc.SetWindowExt(100, 100);
    c.dc.SetViewportOrg(5, 5);
    c.dc.SetViewportExt(50, -50);
    POINT p[] = {{10, 10}, {30, 50}};
    c.dc.LPtoDP(p, 2);
    EXPECT_EQ(p[0], (POINT{5, 5}));
    EXPECT_EQ(p[1], (POINT{15, -15}));
    c.dc.DPtoLP(p, 2);
    EXPECT_EQ(p[1], (POINT{30, 50}));

    c.dc.SetMapMode(MM_ISOTROPIC);
    c.dc.SetWindowExt(100, 100);
    c.dc.SetViewportExt(50, 200);  // the larger axis shrinks to the same scale
    EXPECT_EQ(c.dc.GetViewportExt(), (SIZE{50, 50}));

    Canvas s(10, 10);
    const int id = s.dc.SaveDC();
    s.dc.SetROP2(R2_XORPEN);
    s.dc.SetTextColor(RGB(1, 2, 3));
    const Region r = Region::Rect(0, 0, 2, 2);
    s.dc.SelectClipRgn(&r);
    EXPECT_EQ(s.dc.GetPixel(5, 5), CLR_INVALID);
    EXPECT_TRUE(s.dc.RestoreDC(id));
    EXPECT_EQ(s.dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(s.dc.GetTextColor(), 0u);
    EXPECT_EQ(s.dc.GetPixel(5, 5), RGB(255, 255, 255));
    EXPECT_FALSE(s.dc.RestoreDC(-1));
    RECT box;
    EXPECT_EQ(s.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 10, 10}));
}

TEST(DcBits, RowOrder) {
    Bitmap b(1, 2);
    b.SetPixel(0, 0, RGB(1, 2, 3));
    const auto top = b.GetBits(false), bottom = b.GetBits(true);
    EXPECT_EQ(std::vector<uint8_t>(top.begin(), top.begin() + 4), (std::vector<uint8_t>{3, 2, 1, 255}));
    EXPECT_EQ(std::vector<uint8_t>(bottom.begin() + 4, bottom.end()), (std::vector<uint8_t>{3, 2, 1, 255}));
}

}  // namespace

namespace {

TEST(DcBlits, ConstantAlphaBlendRoundsEveryPixelAlikeAcrossARow) {
    // Wide enough for the blocked path and its tail; every channel against the rounding rule.
    constexpr int w = 37;
    Bitmap from(w, 2), onto(w, 2);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < 2; ++y) {
            from.SetPixel(x, y, RGB(x * 7, 255 - x * 5, y * 200));
            onto.SetPixel(x, y, RGB(255 - x * 3, x * 6, 90 + y));
        }
    std::vector<uint8_t> was = onto.GetBits();
    DeviceContext s(from), d(onto);
    for (int alpha : {0, 77, 255}) {
        onto.SetBits(was);
        d.AlphaBlend(0, 0, w, 2, &s, 0, 0, w, 2, BLENDFUNCTION{0, 0, BYTE(alpha), 0});
        auto mix = [&](int sv, int dv) {
            return std::min(255, (sv * alpha + 127) / 255 + (dv * (255 - alpha) + 127) / 255);
        };
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < 2; ++y) {
                const COLORREF a = from.GetPixel(x, y),
                               b = RGB(was[(y * w + x) * 4 + 2], was[(y * w + x) * 4 + 1],
                                       was[(y * w + x) * 4]);
                EXPECT_EQ(onto.GetPixel(x, y),
                          RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
                              mix(GetBValue(a), GetBValue(b))))
                    << x << "," << y << " alpha " << alpha;
            }
    }
}

}  // namespace
