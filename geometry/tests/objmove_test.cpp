/*
 * Checks moving and resizing of document objects, from plain rectangles to groups, paths and
 * arrays. Each test builds a record with Make, sets the fields that matter and compares the stored
 * coordinates afterwards. OffsetObject takes its delta by reference and reports through it what a
 * lock suppressed, so the delta is checked along with the object. Resizing scales from the
 * geometry the object already has, which is why several tests call UpdateObjectGeometry first.
 */
#include <gtest/gtest.h>

#include "geometry/objectgeometry.h"
#include "geometry/objectmove.h"
#include "objtest_util.h"

namespace geometry {
namespace {

using testing_objects::Make;

TEST(ObjectMove, LocksClearTheCallersDelta) {
    struct Case {
        uint16_t protection;
        POINT delta, moved;
    } cases[] = {
        {0, {100, 50}, {100, 50}},
        {kLockMoveX, {100, 50}, {0, 50}},
        {kLockMoveY, {100, 50}, {100, 0}},
        {kLockMoveX | kLockMoveY, {100, 50}, {0, 0}},
    };
    for (const Case& c : cases) {
        auto obj = Make(2, {0, 0, 10, 10});
        obj->protection = c.protection;
        // A copy is passed because the call zeroes the locked axis in it. With the x lock, {100,
        // 50} comes back as {0, 50}, and the object moves by that same amount.
        POINT d = c.delta;
        OffsetObject(*obj, d);
        EXPECT_EQ(d.x, c.moved.x);
        EXPECT_EQ(d.y, c.moved.y);
        EXPECT_EQ(obj->rect.left, c.moved.x);
        EXPECT_EQ(obj->rect.top, c.moved.y);
    }
}

TEST(ObjectMove, EachGroupMemberAnswersForItsOwnLock) {
    auto group = Make(10, {});
    auto& members = group->as<docmodel::GroupData>()->members;
    for (int i = 0; i < 3; ++i) members.push_back(Make(2, {0, 0, 10, 10}));
    // The locked member sits in the middle on purpose: if the members shared one delta, its zeroed
    // x would also stop the third. The caller's delta keeps its 100 for the same reason.
    members[1]->protection = kLockMoveX;
    POINT d{100, 0};
    OffsetObject(*group, d);
    EXPECT_EQ(members[0]->rect.left, 100);
    EXPECT_EQ(members[1]->rect.left, 0);
    EXPECT_EQ(members[2]->rect.left, 100);  // not stopped by the member before it
    EXPECT_EQ(d.x, 100);
}

TEST(ObjectMove, KindsMoveTheirOwnFields) {
    // An array moves by moving its template, so its own rectangle stays at 0 while the template's
    // left edge goes to 5.
    auto array = Make(12, {0, 0, 100, 100});
    array->as<docmodel::ArrayData>()->templ = Make(2, {0, 0, 10, 10});
    POINT d{5, 7};
    OffsetObject(*array, d);
    EXPECT_EQ(array->rect.left, 0);
    EXPECT_EQ(array->as<docmodel::ArrayData>()->templ->rect.left, 5);

    auto path = Make(6, {});
    path->as<docmodel::PathData>()->points = {{1, 1, 3}, {2, 2, 26}};
    OffsetObject(*path, d);
    EXPECT_EQ(path->as<docmodel::PathData>()->points[1].y, 9);

    auto connector = Make(17, {});
    OffsetObject(*connector, d);
    EXPECT_EQ(connector->as<docmodel::ConnectorData>()->end.x, 5);

    auto dim = Make(16, {});
    dim->as<docmodel::DimensionData>()->extensions = {1, 2, 3, 4};
    OffsetObject(*dim, d);
    EXPECT_EQ(dim->as<docmodel::DimensionData>()->start.y, 7);
    EXPECT_EQ(dim->as<docmodel::DimensionData>()->extensions[0], 1);  // lengths do not move
}

TEST(ObjectMove, EdgeResizeKeepsALinesDrawingOrder) {
    auto line = Make(1, {1000, 0, 0, 0});  // drawn right to left
    // Edge deltas go by position, not by field name. The left delta of 10 belongs to the smaller
    // x, which this line stores in rect.right, so 0 becomes 10 and the 1000 in rect.left stays.
    ResizeObjectEdges(*line, {10, 0, 0, 0});
    EXPECT_EQ(line->rect.left, 1000);
    EXPECT_EQ(line->rect.right, 10);
    auto locked = Make(2, {0, 0, 100, 100});
    // The width lock drops the horizontal deltas alone; the top edge still moves by 10.
    locked->protection = kLockWidth;
    ResizeObjectEdges(*locked, {10, 10, 10, 10});
    EXPECT_EQ(locked->rect.left, 0);
    EXPECT_EQ(locked->rect.top, 10);
    EXPECT_EQ(ResizeObjectEdges(*Make(6, {}), {1, 1, 1, 1}), 0);
}

TEST(ObjectMove, ProportionalResize) {
    // With no width there is no ratio to scale by, so left becomes 100 + 5 and right 100 + 20.
    auto rect = Make(2, {100, 100, 100, 200});  // zero width: edges move by their own deltas
    ResizeObject(*rect, {5, 0, 20, 100}, rect->rect);
    EXPECT_EQ(rect->rect.left, 105);
    EXPECT_EQ(rect->rect.right, 120);
    EXPECT_EQ(rect->rect.bottom, 300);

    auto group = Make(10, {});
    auto& members = group->as<docmodel::GroupData>()->members;
    members.push_back(Make(2, {0, 0, 100, 100}));
    members.push_back(Make(2, {100, 100, 200, 200}));
    // Gives the group the extent of its members, 0 to 200, since it was made with an empty
    // rectangle. The new frame of 400 then doubles the second member's left edge from 100 to 200.
    UpdateObjectGeometry(*group, false, true);
    SetObjectFrame(*group, {0, 0, 400, 400});
    EXPECT_EQ(members[1]->rect.left, 200);
    EXPECT_EQ(group->rect.right, 400);
}

TEST(ObjectMove, FitPathKeepsXWhenTheWidthIsUnchanged) {
    auto path = Make(6, {});
    path->as<docmodel::PathData>()->points = {{0, 0, 3}, {37, 50, 2}, {100, 100, 26}};
    UpdateObjectGeometry(*path, false, false);
    // The width stays 100, so x 37 must survive without a rounding error, while the height doubles
    // and takes y 50 to 100.
    FitObjectToRect(*path, {0, 0, 100, 200}, 0);
    EXPECT_EQ(path->as<docmodel::PathData>()->points[1].x, 37);
    EXPECT_EQ(path->as<docmodel::PathData>()->points[1].y, 100);
}

TEST(ObjectMove, ArrayResizeByKeepFlags) {
    struct Case {
        uint8_t flags;
        int32_t gapSum;  // column step + cell width when the step is a gap
        int columns;
    } cases[] = {
        {kKeepCellWidth | kKeepColumnGap, 50, 7},    // (50 + 50 + 1000) / 150
        {kKeepCellWidth | kKeepColumnGap, -100, 3},  // no room per cell: the count stays
    };
    for (const Case& c : cases) {
        // Edges are inclusive: the cell from 0 to 99 is 100 wide and the new array 1000. With 50
        // the divisor is 100 + 50 and 1100 / 150 truncates to 7. With -100 it is 100 - 100 = 0,
        // which must not be divided by.
        auto array = Make(12, {0, 0, 500, 99});
        auto* a = array->as<docmodel::ArrayData>();
        a->templ = Make(2, {0, 0, 99, 99});
        UpdateObjectGeometry(*a->templ, false, false);
        a->grid.columns = 3;
        a->grid.rows = 1;
        a->grid.stepIsGap = 1;
        a->grid.columnStep = c.gapSum;
        a->grid.rest[0] = c.flags;
        ResizeArrayObject(*array, {0, 0, 999, 99});
        EXPECT_EQ(a->grid.columns, c.columns) << c.gapSum;
    }
}

TEST(ObjectMove, SetFrameToTheCurrentFrameChangesNothing) {
    auto rect = Make(2, {0, 0, 100, 100});
    UpdateObjectGeometry(*rect, false, false);
    rect->link.emplace();
    rect->link->siteCount = 1;
    rect->link->sites = {{30, 30}};
    // Link sites scale with the frame, so setting the same frame again must leave them exactly
    // where they were. The later call goes from a width of 101 to 202 and takes x 30 to 60.
    SetObjectFrame(*rect, rect->frame);
    EXPECT_EQ(rect->link->sites[0].x, 30);
    SetObjectFrame(*rect, {0, 0, 201, 100});  // width + 1 doubles
    EXPECT_EQ(rect->link->sites[0].x, 60);
}

}  // namespace
}  // namespace geometry
