#include "editing/src/stroke.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Stroke, StaircaseAndStraightRunsCollapseAndTheLastPointIsDoubled) {
    // A one-pixel staircase along the diagonal: its corners go, the diagonal is one run.
    std::vector<POINT> pts;
    for (int k = 0; k < 6; ++k) {
        pts.push_back({k, k});
        pts.push_back({k + 1, k});
    }
    pts.push_back({6, 6});
    pts.push_back({});  // room for the doubled end
    const size_t n = editing::SimplifyStroke(pts, pts.size() - 1);
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(pts[0].x, 0);
    EXPECT_EQ(pts[1].x, 6);
    EXPECT_EQ(pts[2].x, 6);

    // A corner keeps its vertex.
    std::vector<POINT> corner = {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {20, 20}, {}};
    ASSERT_EQ(editing::SimplifyStroke(corner, 5), 4u);
    EXPECT_EQ(corner[1].x, 20);
    EXPECT_EQ(corner[1].y, 0);
}

TEST(Stroke, EdgeCounts) {
    std::vector<POINT> none;
    EXPECT_EQ(editing::SimplifyStroke(none, 0), 0u);
    std::vector<POINT> one = {{3, 4}, {}};
    EXPECT_EQ(editing::SimplifyStroke(one, 1), 2u);
    EXPECT_EQ(one[1].x, 3);
    // A full buffer has no room for the doubled end: the result stays within it.
    std::vector<POINT> full = {{0, 0}, {5, 9}, {10, 0}};
    EXPECT_EQ(editing::SimplifyStroke(full, 3), 3u);
    EXPECT_EQ(full[2].x, 10);
}

}  // namespace
