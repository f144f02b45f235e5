/*
 * Checks point arrays, curve flattening and curve splitting against small figures whose results
 * can be worked out by hand. The array tests build a path point by point, and the flags on the
 * points decide where later walks break off, stop or take three points as one curve. The
 * flattening tests go from point counts through single table rows to the line calls that a
 * recording sink receives. The splitting tests cross an arch with a line and look at the pieces.
 */
#include <gtest/gtest.h>

#include <vector>

#include "geometry/bezier.h"
#include "geometry/pathpointarray.h"

namespace geometry {
namespace {

TEST(PathPointArray, GrowsInStepsOfTen) {
    struct Case {
        int used, reserve, capacity;
    };
    // count + n reaching the capacity reallocates, even at the same size.
    for (Case c : {Case{0, 1, 10}, {10, 1, 20}, {9, 1, 10}, {5, 4, 10}, {0, 25, 30}}) {
        // Ten added points leave a capacity of 10, so reserving one more needs 11 and rounds up to
        // 20; 25 from empty rounds up to 30.
        PathPointArray a;
        for (int i = 0; i < c.used; ++i) a.AddPoint(i, i, kPathLine);
        a.Reserve(c.reserve);
        EXPECT_EQ(a.capacity(), c.capacity) << c.used << "+" << c.reserve;
        EXPECT_EQ(a.count(), c.used);
    }
    PathPointArray a;
    EXPECT_EQ(a.AddPoint(1, 2, 3), 0);  // reports 0 even on success
    EXPECT_EQ(a[0], (PathPoint{1, 2, 3}));
    EXPECT_EQ(a.AddPoints({}), 0);
    std::vector<PathPoint> more(12, PathPoint{7, 7, 2});
    EXPECT_EQ(a.AddPoints(more), 1);
    EXPECT_EQ(a.count(), 13);
    EXPECT_EQ(a.capacity(), 20);
    std::vector<PathPoint> taken = a.Detach();
    EXPECT_EQ(taken.size(), 13u);
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.capacity(), 0);
    // An attached vector brings its own size as the capacity, 3 here, not rounded up to ten.
    a.Attach(std::vector<PathPoint>(3));
    EXPECT_EQ(a.count(), 3);
    EXPECT_EQ(a.capacity(), 3);
}

TEST(PathPointArray, BoundsClosedAndSegments) {
    PathPointArray a;
    RECT r{1, 1, 1, 1};
    EXPECT_FALSE(a.GetBounds(r));
    EXPECT_EQ(r, (RECT{}));
    a.AddPoint(5, 5, kPathLine);
    // A single point still fills the rectangle although the result is false. Right and bottom lie
    // one past the largest coordinate, so 5 gives 6.
    EXPECT_FALSE(a.GetBounds(r));
    EXPECT_EQ(r, (RECT{5, 5, 6, 6}));
    a.AddPoint(-5, 10, kPathLine | kPathSubpathEnd);
    EXPECT_TRUE(a.GetBounds(r));
    EXPECT_EQ(r, (RECT{-5, 5, 6, 11}));
    EXPECT_FALSE(a.IsClosed());
    a.AddPoint(0, 0, kPathLine);
    a.AddPoint(1, 0, kPathLine | kPathSubpathEnd | kPathEnd | kPathClosed);
    EXPECT_TRUE(a.IsClosed());
    EXPECT_EQ(a.CountSegments(), 2);
    a.Offset(10, -10);
    EXPECT_EQ(a[3], (PathPoint{11, -10, kPathLine | kPathSubpathEnd | kPathEnd | kPathClosed}));
}

TEST(PathPointArray, CountPathSegmentsWalksCurves) {
    struct Case {
        std::vector<uint16_t> flags;
        int runs;
    };
    // A 4 starts a curve and the walk jumps over its three points, so in the last row the 8 on the
    // second control point ends no run.
    for (const Case& c :
         std::vector<Case>{{{2}, 0},
                           {{2, 2}, 1},
                           {{2, 2, 0x18}, 1},
                           {{2, 0x0A, 2, 0x1A}, 2},
                           {{2, 0x0A, 2, 0x0A}, 2},
                           {{2, 4, 4, 0x0A, 2, 0x12, 2, 0x0A}, 2},  // stops at the path end
                           {{2, 4, 0x08, 2, 2}, 1}}) {              // flags on a control point are skipped
        std::vector<PathPoint> pts;
        for (uint16_t f : c.flags) pts.push_back({0, 0, f});
        EXPECT_EQ(CountPathSegments(pts), c.runs);
    }
}

TEST(PathPointArray, HitTestWalksLinesCurvesAndSubpaths) {
    PathPointArray a;
    a.AddPoint(0, 0, kPathLine);
    a.AddPoint(100, 0, kPathLine | kPathSubpathEnd);
    a.AddPoint(0, 100, kPathLine);  // new subpath, no segment from (100, 0)
    a.AddPoint(0, 200, kPathControl);
    a.AddPoint(100, 200, kPathControl);
    a.AddPoint(100, 100, kPathLine | kPathEnd);
    struct Case {
        POINT p;
        bool hit;
    };
    // (50, 175) is the middle of the curve: y = (100 + 3 * 200 + 3 * 200 + 100) / 8. (50, 50)
    // would lie on a line joining the two subpaths and (50, 100) on the curve's chord, so both
    // must miss.
    for (Case c : {Case{{50, 1}, true},
                   {{50, 5}, false},
                   {{50, 50}, false},
                   {{50, 175}, true},
                   {{0, 100}, true},
                   {{50, 100}, false}}) {
        EXPECT_EQ(a.HitTest(c.p, 2), c.hit) << c.p.x << "," << c.p.y;
    }
    PathPointArray stop;
    stop.AddPoint(0, 0, kPathLine);
    stop.AddPoint(10, 0, kPathLine | kPathEnd);
    stop.AddPoint(10, 10, kPathLine);
    EXPECT_TRUE(stop.HitTest({5, 0}, 0));
    EXPECT_FALSE(stop.HitTest({10, 5}, 0));  // beyond the path end
    PathPointArray cut;
    // (5, 5) lies on the straight line between these two points, so taking the lone control point
    // for a line end would show up as a hit.
    cut.AddPoint(0, 0, kPathLine);
    cut.AddPoint(10, 10, kPathControl);  // a curve missing its last points
    EXPECT_FALSE(cut.HitTest({5, 5}, 0));
}

TEST(Flatten, PointCountsByChordLength) {
    struct Case {
        int chord, count;
    };
    // The counts fit a table of rows 0 to 50 read at a stride that shrinks as the chord grows,
    // with row 50 added at the end: 11 points are every fifth row, 18 every third plus the last,
    // 51 every row. The count is not monotonic: chord 4 gives four points, chord 5 three.
    for (Case c :
         {Case{0, 4}, {4, 4}, {5, 3}, {40, 10}, {50, 11}, {100, 18}, {200, 26}, {201, 51}, {100000, 51}}) {
        Bezier b{{{0, 0}, {0, 30}, {c.chord, 30}, {c.chord, 0}}};
        POINT out[kMaxFlattenedPoints];
        EXPECT_EQ(FlattenBezier(b, out), c.count) << c.chord;
        EXPECT_EQ(out[c.count - 1], (POINT{c.chord, 0})) << c.chord;
    }
    POINT small[3];
    EXPECT_EQ(FlattenBezier(Bezier{{{0, 0}, {0, 0}, {500, 0}, {500, 0}}}, small),
              3);  // never beyond the room
    POINT out[kMaxFlattenedPoints];
    EXPECT_EQ(FlattenBezierFine(Bezier{{{0, 0}, {1, 1}, {2, 2}, {3, 3}}}, out, -5), 51);  // no endless loop
}

TEST(Flatten, FixedPointRows) {
    // Row 5 of a (0,0)-(50,0) curve is t = 0.1; the table holds truncated 16.16 weights.
    Bezier b{{{0, 0}, {0, 1000}, {50, 1000}, {50, 0}}};
    POINT out[kMaxFlattenedPoints];
    ASSERT_EQ(FlattenBezier(b, out), 11);
    EXPECT_EQ(out[1], BezierTablePoint(b, 5));
    // x = 50 * (0.027 + 0.001) = 1.4 gives 1. y = 1000 * (0.243 + 0.027) comes to 269.99 with the
    // truncated weights, so the sum has to be rounded to the nearest unit to reach 270.
    EXPECT_EQ(out[1], (POINT{1, 270}));
    // A lone coordinate of 65536 makes the result the weight itself. Row 1 is t = 0.02: 3 * 0.02 *
    // 0.98 * 0.98 * 65536 = 3776.4. In row 2 the third weight is 301.99 and must still read 301.
    Bezier unit{{{0, 0}, {65536, 0}, {0, 0}, {0, 0}}};
    EXPECT_EQ(BezierTablePoint(unit, 1).x, 3776);
    Bezier third{{{0, 0}, {0, 0}, {65536, 0}, {0, 0}}};
    EXPECT_EQ(BezierTablePoint(third, 2).x, 301);
    Bezier last{{{0, 0}, {0, 0}, {0, 0}, {65536, 0}}};
    EXPECT_EQ(BezierTablePoint(last, 2).x, 4);
}

// Keeps moves and lines in separate lists, so their relative order is lost; a move and the line it
// starts are matched by index.
struct Recorder : LineSink {
    std::vector<POINT> moves, lines;
    void MoveTo(int32_t x, int32_t y) override { moves.push_back({x, y}); }
    void LineTo(int32_t x, int32_t y) override { lines.push_back({x, y}); }
};

TEST(Flatten, DrawBezierRunChainsCurves) {
    POINT pts[] = {{0, 0}, {0, 10}, {3, 10}, {3, 0}, {3, -50}, {300, -50}, {300, 0}};
    Recorder r;
    DrawBezierRun(r, 6, pts);
    ASSERT_EQ(r.lines.size(), 3u + 50u);  // a short chord uses rows 20, 40, 50; a long one every row
    EXPECT_EQ(r.moves[0], (POINT{0, 0}));
    EXPECT_EQ(r.lines[2], (POINT{3, 0}));
    // After the first curve's three lines, move 3 starts the second curve at the shared point,
    // which takes one move per line.
    EXPECT_EQ(r.moves[3], (POINT{3, 0}));
    EXPECT_EQ(r.lines.back(), (POINT{300, 0}));
    Recorder none;
    DrawBezierRun(none, 9, pts);  // asks for more curves than given: draws the two there are
    EXPECT_EQ(none.lines.size(), 53u);
}

TEST(Split, SegmentsIntersect) {
    POINT x;
    EXPECT_TRUE(SegmentsIntersect({0, 0}, {10, 10}, {0, 10}, {10, 0}, x));
    EXPECT_EQ(x, (POINT{5, 5}));
    // The carrying lines meet at (3, 3), which is on the first segment but outside the second.
    EXPECT_FALSE(SegmentsIntersect({0, 0}, {4, 4}, {6, 0}, {10, -4}, x));
    EXPECT_FALSE(SegmentsIntersect({0, 0}, {10, 0}, {0, 5}, {10, 5}, x));
    EXPECT_TRUE(SegmentsIntersect({0, 0}, {10, 0}, {10, -5}, {10, 5}, x));  // bounds are inclusive
}

TEST(Split, BezierAtLine) {
    const Bezier arch{{{0, 0}, {0, -100}, {100, -100}, {100, 0}}};
    std::vector<PathPoint> out;
    std::vector<int> ends;
    int total = SplitFlattenedBezierAtLine(arch, {50, 10}, {50, -200}, out, ends);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends.back(), total);
    EXPECT_EQ(total, int(out.size()));
    // The entries of ends are running totals into out, so the first piece's last point is at
    // ends[0] - 1.
    EXPECT_EQ(out[ends[0] - 1].x, 50);  // the first piece ends on the line

    std::array<PathPoint, 4> four{{{0, 0, 2}, {0, -100, 4}, {100, -100, 4}, {100, 0, 2}}};
    auto missed = four;
    // The segment lies on y = 0, the line through the arch's feet, but to the right of them, and
    // counts as a miss. Piece 0 is then the whole curve and piece 1 has no points.
    EXPECT_EQ(SplitBezierAtLine(missed, {200, 0}, {300, 0}, 0), 4);
    EXPECT_EQ(missed[0], (PathPoint{0, 0, 2}));
    EXPECT_EQ(missed[3], (PathPoint{100, 0, 2}));
    EXPECT_EQ(SplitBezierAtLine(missed, {200, 0}, {300, 0}, 1), 0);
    // The call writes its piece over the four points passed in, so the second half needs a fresh
    // copy.
    auto second = four;
    EXPECT_EQ(SplitBezierAtLine(second, {50, 10}, {50, -200}, 1), 4);
    EXPECT_EQ(second[0].x, 50);
    EXPECT_EQ(second[3], (PathPoint{100, 0, 2}));
}

}  // namespace
}  // namespace geometry
