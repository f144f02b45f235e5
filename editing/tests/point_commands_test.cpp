/*
 * Exercises the commands that change a list of edit records in place, from adding and deleting
 * points to joining and smoothing whole subpaths. The lists are read from flat paths through
 * GetPolylinePoints, so they start with the flags that real paths give, and points are then
 * selected by record index. A command's return value tells whether or how much it changed; the
 * tests go on to compare the anchors and the start, end and closing flags, which must still
 * describe well-formed subpaths.
 */
#include "editing/point_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "base/pointmath.h"
#include "docmodel/records.h"

namespace {

using docmodel::PathPoint;
using editing::EditList;
using editing::EditPoint;

EditList FromPath(std::vector<PathPoint> points, std::initializer_list<int> selected = {}) {
    docmodel::ObjectRecord o;
    o.setKind(6);
    o.as<docmodel::PathData>()->points = std::move(points);
    EditList list;
    editing::GetPolylinePoints(o, list, 1000);
    // Selected indices count records, not path points: control points and the repeated closing
    // point have none of their own. An index past the list is not caught.
    for (int k : selected) list[static_cast<size_t>(k)].kindIn |= editing::kEditSelected;
    return list;
}

// Straight open and closed paths.
EditList Open(std::initializer_list<POINT> pts, std::initializer_list<int> selected = {}) {
    std::vector<PathPoint> p;
    for (POINT q : pts) p.push_back({q.x, q.y, static_cast<uint16_t>(p.empty() ? 3 : 2)});
    // The last point gets its flags replaced by those of an end. At least two points are needed: a
    // single one would lose its start flag, and an empty list has no back().
    p.back().flags = 0x1A;
    return FromPath(p, selected);
}
EditList Closed(std::initializer_list<POINT> pts, std::initializer_list<int> selected = {}) {
    std::vector<PathPoint> p;
    for (POINT q : pts) p.push_back({q.x, q.y, static_cast<uint16_t>(p.empty() ? 3 : 2)});
    // The repeated first point folds into the first record, so n points give n records.
    p.push_back({p[0].x, p[0].y, 0x201A});
    return FromPath(p, selected);
}

std::vector<POINT> Anchors(const EditList& list) {
    std::vector<POINT> out;
    for (const EditPoint& r : list) out.push_back(r.anchor);
    return out;
}

bool Same(const std::vector<POINT>& a, std::initializer_list<POINT> b) {
    // The form with both end iterators makes lists of different length unequal instead of reading
    // past the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](POINT p, POINT q) { return p.x == q.x && p.y == q.y; });
}

// The first point is where adding to an empty list puts its point, and 20 is the shift of a point
// added to a lone one, from (10, 10) to (30, 30). The message callback is left empty.
const editing::PointCommandEnv kEnv{{500, 400}, 20, {}};

TEST(PointCommands, AddPutsMidpointsAfterSelectedPoints) {
    // Point 1 is not selected, so nothing is put between (100, 0) and (100, 60).
    EditList list = Open({{0, 0}, {100, 0}, {100, 60}}, {0, 2});
    ASSERT_EQ(editing::AddEditPoints(list, kEnv), 1);
    // After the open end the new point lies halfway back to the subpath's first point and ends it.
    EXPECT_TRUE(Same(Anchors(list), {{0, 0}, {50, 0}, {100, 0}, {100, 60}, {50, 30}}));
    EXPECT_TRUE(list.back().endsSubpath());
    EXPECT_FALSE(list[3].endsSubpath());

    EditList empty;
    ASSERT_EQ(editing::AddEditPoints(empty, kEnv), 1);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].anchor.x, 500);
    EXPECT_EQ(empty[0].kindOut, 0x1A);

    EditList one = FromPath({{10, 10, 0x1B}}, {0});
    ASSERT_EQ(editing::AddEditPoints(one, kEnv), 1);
    EXPECT_TRUE(Same(Anchors(one), {{10, 10}, {30, 30}}));
    EXPECT_EQ(one[1].kindOut, 0x1A);

    EditList none = Open({{0, 0}, {10, 0}});
    EXPECT_EQ(editing::AddEditPoints(none, kEnv), 0);
}

TEST(PointCommands, DeleteKeepsSubpathsWellFormed) {
    EditList list = Closed({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {0});
    editing::DeleteEditPoints(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].anchor.x, 100);
    // The next point has become the start and must carry the closed-start flag too, to match the
    // last record, which still closes the subpath.
    EXPECT_EQ(list[0].kindIn, 0x201);
    EXPECT_TRUE(list.back().closesSubpath());

    // Removing the open end hands the end flag to the point before it.
    EditList last = Open({{0, 0}, {10, 0}, {20, 0}}, {2});
    editing::DeleteEditPoints(last);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_TRUE(last[1].endsSubpath());

    EditList all = Open({{0, 0}, {10, 0}}, {0, 1});
    EXPECT_EQ(editing::DeleteEditPoints(all), 1);
    EXPECT_TRUE(all.empty());
}

TEST(PointCommands, SegmentKindChangesOnlyBetweenSelectedPoints) {
    // Of the square's four segments, 0 to 1 and the closing 3 to 0 have both ends selected.
    // Handles are put at the thirds of a segment, so from 0 to 90 they lie at 30 and 60.
    EditList list = Closed({{0, 0}, {90, 0}, {90, 90}, {0, 90}}, {0, 1, 3});
    ASSERT_EQ(editing::SetSegmentKind(list, editing::kCmdCurve), 1);
    EXPECT_TRUE(list[0].hasHandleOut());
    EXPECT_EQ(list[0].handleOut.x, 30);
    EXPECT_TRUE(list[1].hasHandleIn());
    EXPECT_EQ(list[1].handleIn.x, 60);
    EXPECT_FALSE(list[1].hasHandleOut());  // 1 -> 2: point 2 is not selected
    EXPECT_TRUE(list[3].hasHandleOut());   // the closing segment 3 -> 0
    EXPECT_TRUE(list[0].hasHandleIn());
    ASSERT_EQ(editing::SetSegmentKind(list, editing::kCmdStraighten), 1);
    EXPECT_FALSE(list[0].hasHandleOut());
    EXPECT_EQ(editing::SetSegmentKind(list, editing::kCmdStraighten), 0);  // nothing left to change

    EditList single = Open({{0, 0}, {10, 0}}, {0});
    EXPECT_EQ(editing::SetSegmentKind(single, editing::kCmdCurve), 0);
}

TEST(PointCommands, WeldClosesOneSubpathOrJoinsTwo) {
    // Both ends of one open subpath are selected. They become one point at their mean, (0 + 10) /
    // 2 = 5 and (0 + 4) / 2 = 2, leaving three records in a closed subpath.
    EditList list = Open({{0, 0}, {100, 0}, {100, 100}, {10, 4}}, {0, 3});
    ASSERT_EQ(editing::RunPointCommand(editing::kCmdMergeOrWeld, list, kEnv), 1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].anchor.x, 5);
    EXPECT_EQ(list[0].anchor.y, 2);
    EXPECT_TRUE(list[0].kindIn & editing::kEditClosedStart);
    EXPECT_TRUE(list.back().closesSubpath());

    // Two subpaths meeting at their starts: the first is turned round so that its start ends it.
    EditList two = FromPath({{0, 0, 3}, {10, 0, 0x0A}, {20, 0, 3}, {30, 0, 0x1A}}, {0, 2});
    ASSERT_EQ(editing::RunPointCommand(editing::kCmdMergeOrWeld, two, kEnv), 1);
    // The equal anchors are two different points: the first is the old end of the turned subpath,
    // the second the mean of the welded starts at 0 and 20.
    EXPECT_TRUE(Same(Anchors(two), {{10, 0}, {10, 0}, {30, 0}}));
    EXPECT_EQ(editing::FindSubpaths(two).size(), 1u);
}

TEST(PointCommands, MergeAveragesRunsAndReportsWhenNothingApplies) {
    EditList list = Open({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, {1, 2, 3});
    ASSERT_EQ(editing::RunPointCommand(editing::kCmdMergeOrWeld, list, kEnv), 1);
    EXPECT_TRUE(Same(Anchors(list), {{0, 0}, {20, 0}, {40, 0}}));

    // Two selected points that neither touch nor end open subpaths.
    int message = 0;
    const editing::PointCommandEnv env{{}, 20, [&](int m) { message = m; }};
    // The unselected point between them keeps the two from forming a run, and neither is an end,
    // so both merging and welding decline and the message is sent.
    EditList apart = Open({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, {1, 3});
    EXPECT_EQ(editing::RunPointCommand(editing::kCmdMergeOrWeld, apart, env), 0);
    EXPECT_EQ(message, editing::kNoEndsMessage);

    // A run across the start of a closed subpath is merged as one.
    EditList ring = Closed({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {-100, 100}}, {0, 4});
    ASSERT_EQ(editing::MergeEditPoints(ring), 1);
    EXPECT_EQ(ring.size(), 4u);
    EXPECT_TRUE(ring.back().closesSubpath());
}

TEST(PointCommands, BreakOpensAClosedSubpathAtItsSelectedPoint) {
    EditList ring = Closed({{0, 0}, {100, 0}, {100, 100}}, {1});
    ASSERT_EQ(editing::BreakAtEditPoints(ring), 1);
    // The list is rotated to begin at the selected point, which is repeated at the end: three
    // records become four, still in one subpath but now open.
    EXPECT_TRUE(Same(Anchors(ring), {{100, 0}, {100, 100}, {0, 0}, {100, 0}}));
    EXPECT_EQ(editing::FindSubpaths(ring).size(), 1u);
    EXPECT_FALSE(ring.back().closesSubpath());

    EditList open = Open({{0, 0}, {10, 0}, {20, 0}}, {1});
    ASSERT_EQ(editing::BreakAtEditPoints(open), 1);
    // In an open subpath the point is doubled, once as the end of the first part and once as the
    // start of the second.
    EXPECT_TRUE(Same(Anchors(open), {{0, 0}, {10, 0}, {10, 0}, {20, 0}}));
    EXPECT_EQ(editing::FindSubpaths(open).size(), 2u);
}

TEST(PointCommands, ReversingTwiceRestoresTheSubpath) {
    const EditList before =
        FromPath({{0, 0, 3}, {10, -20, 4}, {40, -20, 4}, {50, 0, 2}, {80, 30, 2}, {0, 0, 0x201A}}, {1});
    EditList list = before;
    ASSERT_EQ(editing::ReverseEditSubpaths(list), 1);
    // The order is turned round completely, so the former last point (80, 30) is now the start,
    // and what were in handles become out handles.
    EXPECT_EQ(list[0].anchor.x, 80);
    EXPECT_TRUE(list[1].hasHandleOut());  // the curve now leaves (50, 0)
    EXPECT_EQ(list[1].handleOut.x, 40);
    editing::ReverseEditSubpaths(list);
    for (size_t k = 0; k < list.size(); ++k) {
        EXPECT_EQ(list[k].anchor.x, before[k].anchor.x);
        // Just the bits under the masks are compared; the test makes no statement about the other
        // flags.
        EXPECT_EQ(list[k].kindIn & 0x206, before[k].kindIn & 0x206) << k;
        EXPECT_EQ(list[k].kindOut & 0x200E, before[k].kindOut & 0x200E) << k;
        EXPECT_EQ(list[k].handleIn.x, before[k].handleIn.x);
    }
}

TEST(PointCommands, JoinClosesOrConnectsEnds) {
    EditList one = Open({{0, 0}, {10, 0}, {10, 10}}, {1});
    ASSERT_EQ(editing::JoinEditEnds(one, kEnv), 1);
    EXPECT_TRUE(one.back().closesSubpath());
    EXPECT_EQ(one.size(), 3u);

    EditList two = FromPath({{0, 0, 3}, {10, 0, 0x0A}, {20, 0, 3}, {30, 0, 0x1A}}, {1, 3});
    ASSERT_EQ(editing::JoinEditEnds(two, kEnv), 1);
    // Both selected points are ends, so the second subpath is reversed to let (30, 0) follow (10,
    // 0).
    EXPECT_TRUE(Same(Anchors(two), {{0, 0}, {10, 0}, {30, 0}, {20, 0}}));

    // An open subpath and a closed one: the ring is entered and left at its selected point.
    EditList mixed = FromPath({{0, 0, 3}, {10, 0, 0x0A}, {50, 0, 3}, {60, 0, 2}, {60, 10, 2}, {50, 0, 0x201A}}, {1, 3});
    ASSERT_EQ(editing::JoinEditEnds(mixed, kEnv), 1);
    // The path goes to (10, 0), enters the ring at (60, 0), runs round it back to (60, 0) and
    // returns to (10, 0), so both selected anchors appear twice.
    EXPECT_TRUE(Same(Anchors(mixed), {{0, 0}, {10, 0}, {60, 0}, {60, 10}, {50, 0}, {60, 0}, {10, 0}}));

    int message = 0;
    const editing::PointCommandEnv env{{}, 20, [&](int m) { message = m; }};
    // Record 1 is the middle of a three-point open subpath and so no end to join; the list is
    // refused with a message.
    EditList middle = FromPath({{0, 0, 3}, {10, 0, 2}, {20, 0, 0x0A}, {50, 0, 3}, {60, 0, 0x1A}}, {1, 3});
    EXPECT_EQ(editing::JoinEditEnds(middle, env), 0);
    EXPECT_EQ(message, editing::kNoEndsMessage);
}

TEST(PointCommands, FitNeedsFiveAdjacentSelectedPoints) {
    const std::initializer_list<POINT> arc = {{0, 0}, {20, 30}, {50, 40}, {80, 30}, {100, 0}, {120, -10}};
    EditList list = Open(arc, {0, 1, 2, 3, 4});
    ASSERT_EQ(editing::FitEditRuns(list), 1);
    // The run of five shrinks to its two ends, whose handles now carry the shape; the third record
    // is the unselected (120, -10).
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[0].hasHandleOut());
    EXPECT_TRUE(list[1].hasHandleIn());
    EXPECT_EQ(list[1].anchor.x, 100);

    EditList shortRun = Open(arc, {0, 1, 2, 3});
    EXPECT_EQ(editing::FitEditRuns(shortRun), 0);
    EXPECT_EQ(shortRun.size(), 6u);
}

TEST(PointCommands, SmoothAimsBothHandlesAlongTheBisector) {
    struct Case {
        const char* what;
        POINT out, in;  // handle offsets from the point
        int expectOut;  // expected outgoing direction, tenths of a degree
    };
    // The direction is halfway between the out handle and the opposite of the in handle, y
    // pointing down. In the first case that is between 3600 and 2700, so 3150. In the second, 3502
    // and 98 have a plain mean of 1800, but the halfway direction across zero is 0.
    const Case cases[] = {
        {"right angle", {100, 0}, {0, -100}, 3150},  // out at 0, in at 900: opposite of in is 2700
        {"across zero", {98, 17}, {-98, 17}, 0},     // out at 3502, opposite of in at 98: not 1800
        {"out at 0, in at 900 mirrored", {100, 0}, {0, 100}, 450},
    };
    for (const Case& c : cases) {
        // Record 1 at (500, 500) carries the handles under test; the points around it just
        // complete the two curves.
        EditList list = FromPath({{0, 0, 3}, {c.in.x + 500, c.in.y + 500, 4}, {c.in.x + 500, c.in.y + 500, 4},
                                  {500, 500, 4}, {500 + c.out.x, 500 + c.out.y, 4},
                                  {1000, 1000, 4}, {1000, 1000, 0x1A}},
                                 {1});
        ASSERT_EQ(list.size(), 3u);
        ASSERT_EQ(editing::SmoothEditPoints(list), 1) << c.what;
        const EditPoint& p = list[1];
        // The shorter way round the circle: 3597 against 0 gives the smaller of 3597 and 3, so 3.
        const auto off = [&](int angle) { return std::min((angle - c.expectOut + 3600) % 3600, (c.expectOut - angle + 3600) % 3600); };
        EXPECT_LE(off(base::GetLinePointAngle(p.anchor, p.handleOut)), 6) << c.what;
        EXPECT_LE(off((base::GetLinePointAngle(p.anchor, p.handleIn) + 1800) % 3600), 6) << c.what;
    }
}

TEST(PointCommands, SelectSubpathsSelectsWholeSubpaths) {
    EditList list = FromPath({{0, 0, 3}, {10, 0, 2}, {20, 0, 0x0A}, {50, 0, 3}, {60, 0, 0x1A}}, {1});
    // One selected point selects the three of its own subpath, while the second subpath stays
    // unselected.
    EXPECT_EQ(editing::SelectEditSubpaths(list), 3);
    EXPECT_EQ(editing::CountSelectedPoints(list), 3);
}

}  // namespace
