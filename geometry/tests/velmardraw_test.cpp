/*
 * Checks CVelmarDraw and the free fitting and crossing functions against tables of worked results.
 * The unit tests bind a view state that supplies zoom and scroll origin, then map values, points
 * and rectangles between document units and pixels. The scroll test edits that state between
 * calls, so its expectations depend on the steps before them. The clip tests need no view state:
 * they set a clip rectangle, whose border counts as inside, and compare what is left of segments
 * and point runs.
 */
#include "geometry/velmardraw.h"

#include <gtest/gtest.h>

#include <vector>

namespace geometry {
namespace {

// draw keeps a pointer to state, so the two must live together; state is declared first and
// therefore outlives draw. halfZoom is an integer half, 50 for a zoom of 101, and feeds the
// rounding in DeviceToDoc.
struct Bound {
    DocViewState state;
    CVelmarDraw draw;
    Bound(int dpi, int zoom) {
        draw.SetResolution(dpi);
        state.zoomPercent = zoom;
        state.halfZoom = zoom / 2;
        state.scrollOriginX = state.scrollOriginY = 0;
        draw.BindViewState(&state);
    }
};

TEST(Units, DocToDeviceAtResolutionsAndZooms) {
    struct Case {
        int dpi, zoom, doc, device;
    };
    // At 96 dpi and 100 % a pixel is 170.67 units, so 170 truncates to 0 and 171 to 1. The last
    // row reaches 1.152e15 before the division, far beyond 32 bits.
    for (Case c : {Case{96, 100, 16384, 96},
                   {96, 100, 170, 0},
                   {96, 100, -170, 0},
                   {96, 100, 171, 1},
                   {96, 200, 16384, 192},
                   {96, 50, 16384, 48},
                   {96, 10, 16384, 9},
                   {300, 100, 16384, 300},
                   {300, 6000, 16384, 18000},
                   {300, 33, -16384, -99},
                   {96, 6000, 2000000000, 703125000}}) {
        Bound b(c.dpi, c.zoom);
        EXPECT_EQ(b.draw.DocToDevice(c.doc), c.device) << c.dpi << " dpi " << c.zoom << "% " << c.doc;
    }
    CVelmarDraw unbound;
    unbound.SetResolution(96);
    EXPECT_EQ(unbound.DocToDevice(16384), 96);
    EXPECT_EQ(unbound.DocToDevice(-170), 0);
    Bound b(96, 150);
    EXPECT_DOUBLE_EQ(b.draw.DocToDeviceF(100), 100 * 150 * 96 / 1638400.0);
}

TEST(Units, DeviceToDocAddsHalfAZoomStep) {
    struct Case {
        int dpi, zoom, device, doc;
    };
    // Pixel 1 at 96 dpi gives (16384 + 96 x 50) x 100 / 9600 = 220.67, truncated to 220. Pixel 0
    // gives 50, or 49 at zoom 101, where the divisor is 9696.
    for (Case c : {Case{96, 100, 1, 220},
                   {96, 100, 0, 50},
                   {96, 101, 0, 49},
                   {96, 100, 96, 16434},
                   {300, 100, 300, 16434},
                   {300, 200, 1, 77},
                   {96, 100, -1, -120},
                   // 131072 x 16384 passes 32 bits; the result stays exact.
                   {96, 100, 131072, 22369671},
                   {96, 10, 200000, 341333383}}) {
        Bound b(c.dpi, c.zoom);
        EXPECT_EQ(b.draw.DeviceToDoc(c.device), c.doc) << c.dpi << " dpi " << c.zoom << "% " << c.device;
    }
    // Back and forth lands on the same pixel while the added 50 units stay under a pixel.
    for (int zoom : {10, 33, 100, 101, 250, 300}) {
        // At 300 % a pixel is still 56.9 units wide. At 400 % it is 42.7, less than the added 50,
        // so the way back would land on the next pixel.
        Bound b(96, zoom);
        for (int px : {0, 1, 7, 500, 31999})
            EXPECT_EQ(b.draw.DocToDevice(b.draw.DeviceToDoc(px)), px) << zoom;
    }
    Bound zoomed(96, 400);
    EXPECT_EQ(zoomed.draw.DeviceToDoc100(1), 220);
    // A resolution of 0 would otherwise mean dividing by zero; both functions return 0.
    Bound zeroDpi(0, 100);
    EXPECT_EQ(zeroDpi.draw.DeviceToDoc(5), 0);
    EXPECT_EQ(zeroDpi.draw.DeviceToDoc100(5), 0);
}

TEST(Units, PointsAndRectanglesUseTheScrollOrigin) {
    Bound b(96, 100);
    b.state.scrollOriginX = 16384;
    b.state.scrollOriginY = -16384;
    std::vector<POINT> pts = {{32768, 0}, {16384, -16384}};
    // The origin is subtracted before scaling: 32768 - 16384 = 16384 units, or 96 pixels. On the
    // way back it is added after scaling: 16434 + 16384 = 32818.
    b.draw.DocToDevicePoints(pts);
    EXPECT_EQ(pts[0], (POINT{96, 96}));
    EXPECT_EQ(pts[1], (POINT{0, 0}));
    b.draw.DeviceToDocPoints(pts);
    EXPECT_EQ(pts[0], (POINT{32818, 50}));
    std::vector<PathPoint> path = {{32768, 0, 0x2A}};
    b.draw.DocToDevicePathPoints(path);
    EXPECT_EQ(path[0], (PathPoint{96, 96, 0x2A}));
    RECT r{16384, -16384, 49152, 0};
    b.draw.DocToDeviceRect(r);
    EXPECT_EQ(r, (RECT{0, 0, 192, 96}));
    // Unlike DocToScreen100, the rectangle form subtracts the scroll origin, so the right side is
    // 32768 - 16384 = 16384 units, 96 pixels.
    RECT s{16384, -16384, 32768, 0};
    b.draw.DocToScreenRect100(s);
    EXPECT_EQ(s, (RECT{0, 0, 96, 96}));
}

TEST(ScrollOrigin, CentringAndRange) {
    DocViewState v;
    v.zoomPercent = 100;
    v.halfZoom = 50;
    v.pageMetrics = {};
    CVelmarDraw d;
    d.SetResolution(96);
    d.BindViewState(&v);
    // The window size is stored through the DeviceToDoc formula, so 960 pixels give 163840 + 50.
    // This call must precede the sizes set by hand below, which it would overwrite.
    d.SetViewArea(0, 0, 960, 480);
    EXPECT_EQ(v.windowWidth, 163890);
    EXPECT_EQ(v.windowHeight, 81970);
    v.windowWidth = 3000;
    v.pageMetrics.right = 2000;
    v.windowHeight = 3000;
    v.pageMetrics.bottom = 3000;
    d.SetScrollOrigin(1, 0, 0, false);
    EXPECT_EQ(v.scrollOriginX, -500);  // a canvas narrower than the window is centred
    EXPECT_EQ(v.scrollOriginY, 0);     // equal heights count as smaller for y
    d.SetOriginX(0, true);
    EXPECT_EQ(v.scrollOriginX, -500);
    v.pageMetrics.right = 10000;
    v.pageMetrics.left = 2500;
    d.SetScrollOrigin(1, 0, 0, false);
    EXPECT_EQ(v.scrollOriginX, -2500);  // a large canvas shows from its top-left
    d.SetScrollOrigin(2, 9000, 0, true);
    EXPECT_EQ(v.scrollOriginX, 7000);  // min(10000 - 3000, 9000) + 2500 - 2500
    v.scrollOriginX = 9000;
    // Mode 0 pulls an origin past the end back to 10000 - 3000 - 2500 = 4500.
    d.SetScrollOrigin(0, 0, 0, true);
    EXPECT_EQ(v.scrollOriginX, 4500);
}

TEST(FitScale, Table) {
    // Scales are capped at 16384, so content is shrunk but not enlarged: 500 / 10 stays at full
    // scale. A size takes the smaller ratio of its axes, 500 / 2000 = 0.25, giving 4096.
    EXPECT_EQ(FitScaleToLength(100, -50), 16384);
    EXPECT_EQ(FitScaleToLength(100000, 0), 6);
    EXPECT_EQ(FitScaleToLength(1000, 500), 8192);
    EXPECT_EQ(FitScaleToLength(10, 500), 16384);
    EXPECT_EQ(FitScaleToLength(0, 500), 16384);
    EXPECT_EQ(FitScaleToSize(1000, 2000, 500, 500), 4096);
    EXPECT_EQ(FitScaleToSize(1000, 2000, 0, 500), 655);  // both get 40: min(40/1000, 540/2000)
    EXPECT_EQ(FitScaleToSize(0, 0, 100, 100), 16384);
    EXPECT_EQ(FitScaleToSize(100, 100, -50, 10), 16384);
}

TEST(ClipStack, SeventeenPushesStayBalanced) {
    CVelmarDraw d;
    // Each round saves a rectangle marked with i and then replaces it, so a restore that returns
    // the wrong level shows up.
    for (int i = 1; i <= 17; ++i) {
        d.SetClipRect(i, i, 100 + i, 100 + i);
        d.SaveClipArea();
        d.SetClipRect(-i, -i, -i, -i);
    }
    EXPECT_EQ(d.clipDepth(), 16);
    // The 17th save had no place: its restore leaves the current rectangle; every later restore
    // gets its own save back.
    d.RestoreClipArea();
    EXPECT_EQ(d.GetClipArea(), (RECT{-17, -17, -17, -17}));
    for (int i = 16; i >= 1; --i) {
        d.RestoreClipArea();
        EXPECT_EQ(d.GetClipArea(), (RECT{i, i, 100 + i, 100 + i})) << i;
    }
    d.RestoreClipArea();  // more restores than saves do nothing
    EXPECT_EQ(d.GetClipArea(), (RECT{1, 1, 101, 101}));
    EXPECT_EQ(d.clipDepth(), 0);
}

TEST(Clip, AreasAndOutcodes) {
    CVelmarDraw d;
    d.SetClipRect(0, 0, 100, 100);
    struct Case {
        RECT in;
        int result;
        RECT out;
    };
    // Touching at a corner counts as visible, so the second row shrinks to a single point. One
    // unit further, at 101, the rectangle is left as it was.
    for (Case c : {Case{{10, 10, 20, 20}, 1, {10, 10, 20, 20}},
                   {{100, 100, 120, 120}, 2, {100, 100, 100, 100}},
                   {{-10, 50, 50, 150}, 2, {0, 50, 50, 100}},
                   {{101, 0, 120, 10}, 0, {101, 0, 120, 10}}}) {
        RECT r = c.in;
        EXPECT_EQ(d.ClipArea(r), c.result);
        EXPECT_EQ(r, c.out);
    }
    // The side codes add up: left 8 plus below 1 is 9, right 4 plus above 2 is 6.
    EXPECT_EQ(d.ClipOutcode({-1, 101}), 9);
    EXPECT_EQ(d.ClipOutcode({101, -1}), 6);
    EXPECT_EQ(d.ClipOutcode({100, 0}), 0);
    // Tolerance widens the segment's reach: 10 - 10 = 0 only touches the border, 10 - 11 = -1
    // crosses it, and 102 - 1 = 101 is still outside.
    EXPECT_EQ(d.TestSegmentArea({10, 10}, {20, 20}, 0), kClipInside);
    EXPECT_EQ(d.TestSegmentArea({10, 10}, {20, 20}, 10), kClipInside);
    EXPECT_EQ(d.TestSegmentArea({10, 10}, {20, 20}, 11), kClipCrossing);
    EXPECT_EQ(d.TestSegmentArea({102, 10}, {120, 20}, 1), kClipOutside);
    EXPECT_EQ(d.TestPolygonArea({}, 0), kClipOutside);
}

TEST(Clip, Lines) {
    CVelmarDraw d;
    d.SetClipRect(0, 0, 100, 100);
    struct Case {
        POINT p, q;
        int result;
        POINT p2, q2;
    };
    // The segment from (-50, 40) to (40, -50) shares no outside side at first. Cutting it at x = 0
    // gives (0, -10), which is above the rectangle like the other end, so only then is it
    // rejected.
    for (Case c : {Case{{10, 10}, {50, 50}, 1, {10, 10}, {50, 50}},
                   {{50, 50}, {150, 50}, 1, {100, 50}, {50, 50}},  // exchanged: P was inside
                   {{0, 0}, {100, 0}, 1, {0, 0}, {100, 0}},        // on the border is inside
                   {{-50, 50}, {150, 50}, 1, {100, 50}, {0, 50}},
                   {{-50, -50}, {150, 150}, 1, {100, 100}, {0, 0}},
                   {{-10, 120}, {120, 120}, 0, {-10, 120}, {120, 120}},
                   {{-50, 40}, {40, -50}, 0, {0, -10}, {-10, 0}},
                   {{-10, 50}, {50, 110}, 1, {40, 100}, {0, 60}}}) {
        POINT p = c.p, q = c.q;
        EXPECT_EQ(d.ClipLine(p, q), c.result) << c.p.x << "," << c.p.y;
        // A rejected segment may already have been cut, so its points are compared only on
        // success.
        if (c.result) {
            EXPECT_EQ(p, c.p2) << c.p.x << "," << c.p.y;
            EXPECT_EQ(q, c.q2) << c.p.x << "," << c.p.y;
        }
    }
}

TEST(Clip, SegmentCrossings) {
    struct Case {
        POINT a, b;
        int at, y;
    };
    // The third row starts from the smaller x, -10: 5 - 5 x 6 / 10 = 2. A position past the end
    // gives 0 here, and the vertical segment gives its first y instead of dividing by zero.
    for (Case c : {Case{{0, 0}, {10, 5}, 4, 2},
                   {{10, 5}, {0, 0}, 4, 2},
                   {{0, 0}, {-10, 5}, -4, 2},
                   {{0, 0}, {10, 5}, 10, 5},
                   {{0, 0}, {10, 5}, 0, 0},
                   {{0, 0}, {10, 5}, 20, 0},
                   {{3, 1}, {3, 9}, 3, 1}}) {
        EXPECT_EQ(SegmentYAtX(c.a, c.b, c.at), c.y) << c.at;
        // Swapping x and y lets the same table check the other axis.
        EXPECT_EQ(SegmentXAtY({c.a.y, c.a.x}, {c.b.y, c.b.x}, c.at), c.y) << c.at;
    }
    // The span of 4000000000 passes 32 bits, and 3e9 x 4e9 = 1.2e19 would pass even signed 64 bits
    // if multiplied before dividing.
    EXPECT_EQ(SegmentYAtX({-2000000000, -2000000000}, {2000000000, 2000000000}, 1000000000), 1000000000);
}

TEST(Clip, PointRuns) {
    CVelmarDraw d;
    d.SetClipRect(0, 0, 100, 100);
    struct Case {
        std::vector<POINT> in;
        bool closed;
        int result;
        std::vector<POINT> out;
    };
    const std::vector<Case> cases = {
        {{}, true, 0, {}},
        {{{10, 10}, {90, 10}, {90, 90}, {10, 10}}, true, 1, {{10, 10}, {90, 10}, {90, 90}, {10, 10}}},
        {{{200, 10}, {300, 10}, {300, 90}}, true, 0, {{200, 10}, {300, 10}, {300, 90}}},
        {{{0, 0}, {100, 0}, {100, 100}, {0, 0}},
         true,
         1,
         {{0, 0}, {100, 0}, {100, 100}, {0, 0}}},  // on the border
        // Closed square past the right side: cut at x = 100, closed along the border.
        {{{50, 10}, {150, 10}, {150, 90}, {50, 90}, {50, 10}},
         true,
         1,
         {{50, 10}, {100, 10}, {100, 90}, {50, 90}, {50, 10}}},
        // Open run leaving through the right side: no closing copy.
        {{{50, 50}, {150, 50}}, false, 1, {{50, 50}, {100, 50}}},
        // The same run closed gets the pass's first point appended.
        {{{50, 50}, {150, 50}}, true, 1, {{50, 50}, {100, 50}, {50, 50}}},
    };
    for (const Case& c : cases) {
        // A run wholly outside returns 0 but keeps its points, so the result has to be tested
        // before they are used.
        PointRun run{c.in, c.closed};
        EXPECT_EQ(d.ClipPointRun(run), c.result) << c.in.size();
        EXPECT_EQ(run.points, c.out) << c.in.size();
    }
    PointRunSet inside, crossing;
    // A run wholly outside does not count as crossing, so neither of these two makes the answer
    // true.
    inside.runs.push_back({{{10, 10}, {20, 20}}, false});
    inside.runs.push_back({{{200, 200}, {300, 300}}, false});
    EXPECT_FALSE(d.AnyPolygonCrossesClip(inside));
    crossing = inside;
    crossing.runs.push_back({{{50, 50}, {150, 50}}, false});
    EXPECT_TRUE(d.AnyPolygonCrossesClip(crossing));
}

TEST(Clip, PolygonAndPolylineRespectTheRoom) {
    CVelmarDraw d;
    d.SetClipRect(0, 0, 100, 100);
    // A diamond poking out on all four sides.
    const std::vector<POINT> diamond = {{50, -50}, {150, 50}, {50, 150}, {-50, 50}, {50, -50}};
    std::vector<POINT> out(20, POINT{-1, -1});
    int n = d.ClipPolygon(out, diamond);
    ASSERT_GT(n, 4);
    for (int i = 0; i < n; ++i) {
        EXPECT_GE(out[i].x, 0);
        EXPECT_LE(out[i].x, 100);
        EXPECT_GE(out[i].y, 0);
        EXPECT_LE(out[i].y, 100);
    }
    // The span covers two of the three elements; the third shows that nothing is written past the
    // room.
    std::vector<POINT> small(3, POINT{-1, -1});
    EXPECT_EQ(d.ClipPolygon(std::span(small.data(), 2), diamond), 2);
    EXPECT_EQ(small[2], (POINT{-1, -1}));
    std::vector<POINT> nothing(4, POINT{-7, -7});
    EXPECT_EQ(d.ClipPolygon(nothing, std::vector<POINT>{{200, 200}, {300, 200}, {300, 300}}), 0);
    EXPECT_EQ(nothing[0], (POINT{-7, -7}));

    // Clipping in place can yield more points than the five given, so the buffer is enlarged
    // first.
    std::vector<POINT> buf = diamond;
    buf.resize(40);
    EXPECT_EQ(d.ClipPolyline(buf, 5, 0, 40), n);
    EXPECT_EQ(std::vector<POINT>(buf.begin(), buf.begin() + n),
              std::vector<POINT>(out.begin(), out.begin() + n));
    std::vector<POINT> tight = diamond;
    EXPECT_EQ(d.ClipPolyline(tight, 5, 0, 40), 5);  // the buffer's own size bounds the write
    std::vector<POINT> in = {{10, 10}, {20, 20}};
    EXPECT_EQ(d.ClipPolyline(in, 2, 0, 8000), 2);
    std::vector<POINT> out2 = {{200, 10}, {300, 20}};
    EXPECT_EQ(d.ClipPolyline(out2, 2, 0, 8000), 0);
}

}  // namespace
}  // namespace geometry
