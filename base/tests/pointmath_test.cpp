#include "base/pointmath.h"

#include <gtest/gtest.h>

using base::AddPointToArea;
using base::GetDistanceFromLine;

namespace {

TEST(PointMath, LinePointAngle) {
    struct Case {
        POINT to;
        int angle;
    } cases[] = {
        {{10, 0}, 0},     {{0, -10}, 900},  {{-10, 0}, 1800}, {{0, 10}, 2700},
        {{10, -10}, 450}, {{10, 10}, 3150}, {{0, 0}, 0},      {{1000, 1}, 3599},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base::GetLinePointAngle({0, 0}, c.to), c.angle) << c.to.x << "," << c.to.y;
}

TEST(PointMath, AreaAndDistance) {
    RECT r{10, 10, 20, 20};
    AddPointToArea(r, {5, 30});
    EXPECT_EQ(r, (RECT{5, 10, 20, 30}));
    AddPointToArea(r, {12, 12});
    EXPECT_EQ(r, (RECT{5, 10, 20, 30}));
    EXPECT_DOUBLE_EQ(GetDistanceFromLine({0, 0}, {10, 0}, {5, -3}), 3.0);
    EXPECT_DOUBLE_EQ(GetDistanceFromLine({0, 0}, {0, 0}, {3, 4}), 5.0);
}

}  // namespace
