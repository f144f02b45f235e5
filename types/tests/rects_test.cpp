#include "types/rects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The two unions part where one side is empty: the union passes over it, the span reaches it.
TEST(Rects, UnionPassesOverAnEmptySideAndSpanReachesIt) {
    struct Case {
        const char* what;
        RECT a, b, unite, span;
    };
    const std::vector<Case> cases = {
        {"overlapping", {0, 0, 10, 10}, {5, 5, 20, 15}, {0, 0, 20, 15}, {0, 0, 20, 15}},
        {"apart", {10, 10, 20, 20}, {30, 40, 35, 45}, {10, 10, 35, 45}, {10, 10, 35, 45}},
        // An accumulator starting at the all-zero rectangle must not pull the union to the origin.
        {"empty at the origin", {}, {10, 10, 20, 20}, {10, 10, 20, 20}, {0, 0, 20, 20}},
        {"empty second", {10, 10, 20, 20}, {}, {10, 10, 20, 20}, {0, 0, 20, 20}},
        // A vertical line's box has no width: the span keeps it, the union drops it.
        {"zero width", {10, 10, 20, 20}, {50, 0, 50, 30}, {10, 10, 20, 20}, {10, 0, 50, 30}},
        {"both empty", {5, 5, 5, 9}, {7, 7, 7, 7}, {7, 7, 7, 7}, {5, 5, 7, 9}},
        {"inverted", {10, 10, 20, 20}, {40, 40, 30, 30}, {10, 10, 20, 20}, {10, 10, 30, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Text(RectUnion(c.a, c.b)), Text(c.unite));
        EXPECT_EQ(Text(RectSpan(c.a, c.b)), Text(c.span));
    }
}

TEST(Rects, IntersectionIsAllZerosWhereTheyDoNotMeet) {
    EXPECT_EQ(Text(RectIntersection({0, 0, 10, 10}, {5, 2, 20, 8})), "5,2,10,8");
    EXPECT_EQ(Text(RectIntersection({0, 0, 10, 10}, {10, 0, 20, 10})), "0,0,0,0");  // edges touch
    EXPECT_EQ(Text(RectIntersection({0, 0, 10, 10}, {30, 30, 40, 40})), "0,0,0,0");
}

TEST(Rects, EmptinessContainmentAndOrder) {
    EXPECT_TRUE(RectIsEmpty({5, 5, 5, 10}));
    EXPECT_TRUE(RectIsEmpty({5, 5, 10, 4}));
    EXPECT_FALSE(RectIsEmpty({5, 5, 6, 6}));

    const RECT r{10, 20, 30, 40};
    EXPECT_TRUE(RectContains(r, {10, 20}));
    EXPECT_FALSE(RectContains(r, {30, 25}));
    EXPECT_FALSE(RectContains(r, {15, 40}));
    EXPECT_TRUE(RectContains(r, {29, 39}));

    EXPECT_EQ(Text(RectNormalized({30, 40, 10, 20})), "10,20,30,40");
    EXPECT_EQ(Text(RectNormalized({10, 40, 30, 20})), "10,20,30,40");
}

// Sides read from a file may lie at the ends of the range: growing them saturates, never wraps.
TEST(Rects, InflatingSaturatesAtTheEndsOfTheRange) {
    EXPECT_EQ(Text(RectInflated({10, 10, 20, 20}, 4)), "6,6,24,24");
    EXPECT_EQ(Text(RectInflated({10, 10, 20, 20}, -3)), "13,13,17,17");
    const RECT wide = RectInflated({INT32_MIN + 1, 0, INT32_MAX - 1, 1}, 10);
    EXPECT_EQ(wide.left, INT32_MIN);
    EXPECT_EQ(wide.right, INT32_MAX);
}

}  // namespace
