/*
 * Checks the point list that collects strokes: growth of its storage, closing of a shape near its
 * first point, splitting into strokes and bounds. Points go into one common array, and EndStroke
 * only marks where a stroke ends, so CopyStroke finds its range from the strokes before it.
 */
#include "render/stroke_list.h"

#include <gtest/gtest.h>

using render::CopyPointsOffset;
using render::PointsBounds;
using render::StrokeList;

namespace {

TEST(StrokeList, ReservesInTensAndKeepsPointsWhenGrowing) {
    StrokeList list;
    EXPECT_EQ(list.Capacity(), 0);
    list.Reserve(1);
    EXPECT_EQ(list.Capacity(), 10);
    for (int i = 0; i < 10; ++i) list.AddPointXY(i, 2 * i, FALSE);
    EXPECT_EQ(list.Capacity(), 10);
    list.AddPointXY(10, 20, FALSE);
    EXPECT_EQ(list.Capacity(), 20);
    // Reserve counts on top of the points already held: 11 + 13 = 24, which rounds up to 30. Read
    // as a total, 13 would have fitted into 20.
    list.Reserve(13);
    EXPECT_EQ(list.Capacity(), 30);
    EXPECT_EQ(list.Points()[9], (POINT{9, 18}));
    StrokeList sized(4);
    EXPECT_EQ(sized.Count(), 4);
    EXPECT_TRUE(sized.SetPoint(3, 7, 8));
    EXPECT_FALSE(sized.SetPointAt(4, 7, 8));
    EXPECT_FALSE(sized.SetPointAt(-1, 7, 8));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 30);
}

// The test is on the squared distance to the first point, with 16 as the inclusive limit. Points
// that do not close are still added, so the snapped one is at index 4 and takes the first point's
// exact coordinates.
TEST(StrokeList, AutoCloseSnapsTheThirdOrLaterPointNearTheFirst) {
    StrokeList list;
    EXPECT_FALSE(list.AddPointXY(10, 10, TRUE));
    EXPECT_FALSE(list.AddPointXY(12, 12, TRUE));  // second point: never closes
    EXPECT_FALSE(list.AddPointXY(30, 30, TRUE));
    EXPECT_FALSE(list.IsClosed());
    EXPECT_FALSE(list.AddPointXY(15, 10, TRUE));  // 25 > 16
    EXPECT_TRUE(list.AddPointXY(14, 10, TRUE));   // 16: within 4 units
    EXPECT_TRUE(list.IsClosed());
    EXPECT_EQ(list.Points()[4], (POINT{10, 10}));
    StrokeList open;
    for (POINT p : {POINT{10, 10}, POINT{30, 30}, POINT{10, 11}}) open.AddPoint(&p, FALSE);
    EXPECT_EQ(open.Points()[2], (POINT{10, 11}));
}

TEST(StrokeList, StrokesSplitThePointsAndCopyMoved) {
    StrokeList list;
    EXPECT_FALSE(list.EndStroke());  // empty
    for (int i = 0; i < 3; ++i) list.AddPointXY(i, 0, FALSE);
    EXPECT_TRUE(list.EndStroke());
    EXPECT_FALSE(list.EndStroke());  // no points since the last stroke
    // With a single stroke its points are all points.
    list.AddPointXY(50, 50, FALSE);
    // The fourth point belongs to no ended stroke yet, but is copied too. Once a second stroke
    // ends, stroke 0 shrinks to its own 3 points.
    EXPECT_EQ(list.CopyStroke(0, 0, 0).size(), 4u);
    for (int i = 0; i < 5; ++i) list.AddPointXY(100 + i, 10, FALSE);
    EXPECT_TRUE(list.EndStroke());
    EXPECT_EQ(list.StrokeCount(), 2);
    const std::vector<POINT> second = list.CopyStroke(1, 100, 10);
    ASSERT_EQ(second.size(), 6u);
    // The offset is subtracted: (50, 50) less (100, 10) is (-50, 40).
    EXPECT_EQ(second[0], (POINT{-50, 40}));
    EXPECT_EQ(second[5], (POINT{4, 0}));
    EXPECT_EQ(list.CopyStroke(0, 0, 0).size(), 3u);
    EXPECT_TRUE(list.CopyStroke(2, 0, 0).empty());
    EXPECT_TRUE(list.CopyStroke(-1, 0, 0).empty());
    for (int s = 0; s < 4; ++s) {  // past the first four entries the count array grows
        list.AddPointXY(s, s, FALSE);
        EXPECT_TRUE(list.EndStroke());
    }
    EXPECT_EQ(list.StrokeCount(), 6);
    EXPECT_EQ(list.StrokeCapacity(), 8);
}

TEST(StrokeList, BoundsReachOnePastAndDivideByTheDivisor) {
    StrokeList list;
    RECT r{9, 9, 9, 9};
    EXPECT_FALSE(list.GetBounds(&r));
    EXPECT_EQ(r, (RECT{}));
    list.AddPointXY(10, 20, FALSE);
    EXPECT_FALSE(list.GetBounds(&r));  // one point: bounds, but FALSE
    EXPECT_EQ(r, (RECT{10, 20, 11, 21}));
    list.AddPointXY(-5, 41, FALSE);
    EXPECT_TRUE(list.GetBounds(&r));
    EXPECT_EQ(r, (RECT{-5, 20, 11, 42}));
    list.SetDivisor(2);
    EXPECT_TRUE(list.GetBounds(&r));
    // The divisor applies after the one is added on the right, so 11 / 2 = 5, and division goes
    // toward zero, so -5 / 2 = -2.
    EXPECT_EQ(r, (RECT{-2, 10, 5, 21}));
    const POINT pts[] = {{1, 2}, {3, 4}};
    EXPECT_EQ(CopyPointsOffset(2, pts, 1, 1), (std::vector<POINT>{{0, 1}, {2, 3}}));
    EXPECT_TRUE(CopyPointsOffset(0, pts, 1, 1).empty());
    EXPECT_FALSE(PointsBounds(pts, 0, &r));
}

}  // namespace
