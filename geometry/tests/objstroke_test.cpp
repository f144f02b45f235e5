#include <gtest/gtest.h>

#include "geometry/linestroke.h"
#include "geometry/objectoutline.h"
#include "objtest_util.h"

namespace geometry {
namespace {

using testing_objects::Make;

docmodel::ObjectPtr Line(RECT r, uint16_t style, int32_t width, uint8_t start, uint8_t end, uint8_t cap) {
    auto obj = Make(1, r);
    auto& line = obj->as<docmodel::LineData>()->line;
    line.style = style;
    line.width = width;
    line.startEnd = start;
    line.endEnd = end;
    line.cap = cap;
    return obj;
}

// Flags a well-formed outline has: a first point, a closing point at the end, curves complete.
void ExpectWellFormed(const std::vector<PathPoint>& pts, const std::string& what) {
    ASSERT_GE(pts.size(), 3u) << what;
    EXPECT_EQ(pts.front().flags, 3) << what;
    EXPECT_EQ(pts.back().flags, 8218) << what;
    for (size_t i = 0; i < pts.size(); ++i)
        if (pts[i].flags == 4) {
            ASSERT_LT(i + 2, pts.size()) << what;
            EXPECT_EQ(pts[i + 1].flags, 4) << what;
            ++i;
            ++i;
        }
}

TEST(LineStroke, EveryLineEndCodeAtBothEnds) {
    for (int code = 1; code <= kMaxLineEndCode; ++code) {
        for (uint8_t cap : {uint8_t{0}, uint8_t{kCapRound}}) {
            auto obj = Line({0, 0, 20000, 5000}, 1, 200, static_cast<uint8_t>(code),
                            static_cast<uint8_t>(code), cap);
            std::vector<PathPoint> pts;
            const int n = BuildLineStrokeOutline(*obj, pts);
            EXPECT_EQ(static_cast<size_t>(n), pts.size());
            ExpectWellFormed(pts, "code " + std::to_string(code));
            std::vector<POINT> shape;
            EXPECT_EQ(static_cast<size_t>(n), 2 * BuildLineEndShape(code, shape, -1) + 5u) << code;
        }
    }
}

TEST(LineStroke, EveryDashStyleWithEachCap) {
    for (uint16_t style = 1; style <= 22; ++style)
        for (uint8_t cap : {uint8_t{0}, uint8_t{kCapRound}, uint8_t{kCapSquare}})
            for (uint8_t ends : {uint8_t{1}, uint8_t{32}}) {
                auto obj = Line({0, 0, 7000, 0}, style, 100, ends, ends, cap);
                std::vector<PathPoint> pts;
                BuildLineStrokeOutline(*obj, pts);
                ExpectWellFormed(pts, "style " + std::to_string(style));
                int pieces = 0;
                for (const auto& p : pts) pieces += (p.flags & kPathClosed) ? 1 : 0;
                EXPECT_EQ(pieces > 1, style >= 2 && style <= 21) << style;
                // The estimate is only a reservation: short round-capped dashes outgrow it.
                EXPECT_GT(EstimateLineOutlinePoints(obj.get()), 0);
            }
}

TEST(LineStroke, ArrowAtTheStartOfAWideLine) {
    auto obj = Line({0, 0, 10000, 0}, 1, 200, 1, 0, 0);
    std::vector<PathPoint> pts;
    BuildLineStrokeOutline(*obj, pts);
    // P1 + N, then the shape: two corners, the barb, the tip, the barb.
    ASSERT_GE(pts.size(), 7u);
    EXPECT_EQ(pts[1].x, 199);             // the start moved inward by one width less a unit
    EXPECT_NEAR(pts[4].x, 199 - 300, 1);  // the tip, about 101 units beyond the stored start
    EXPECT_EQ(pts[4].y, 0);
    EXPECT_NEAR(std::abs(pts[3].y), 200, 1);
}

TEST(LineStroke, PlainAndDegenerateLines) {
    std::vector<PathPoint> pts;
    EXPECT_EQ(BuildLineStrokeOutline(*Line({0, 0, 100, 100}, 1, 0, 1, 1, 0), pts), 2);
    EXPECT_EQ(pts[1].flags, 26);
    pts.clear();
    // Without line ends the painters draw the dashes: the outline is the two-point path.
    EXPECT_EQ(BuildLineStrokeOutline(*Line({0, 0, 9000, 0}, 2, 100, 0, 0, 0), pts), 2);
    pts.clear();
    // Coinciding ends: the dash walk adds nothing.
    EXPECT_GT(BuildLineStrokeOutline(*Line({50, 50, 50, 50}, 2, 100, 3, 0, kCapRound), pts), 0);
    ExpectWellFormed(pts, "zero length");
    pts.clear();
    // An end that does not fit keeps its corners without a shape.
    const int n = BuildLineStrokeOutline(*Line({0, 0, 150, 0}, 1, 100, 1, 1, 0), pts);
    EXPECT_EQ(n, 2 + 5 + 2 + 1);
    EXPECT_EQ(BuildLineStrokeOutline(*Make(2, {}), pts), 0);
}

TEST(LineStroke, VeryLongFineDashesStopGrowing) {
    auto obj = Line({0, 0, 2000000000, 0}, 2, 1, 1, 0, kCapRound);
    EXPECT_EQ(EstimateLineOutlinePoints(obj.get()), 0);
    std::vector<PathPoint> pts;
    BuildLineStrokeOutline(*obj, pts);
    EXPECT_LE(pts.size(), static_cast<size_t>(kMaxStrokePoints + 40));
    EXPECT_EQ(ConvertObjectToPath(*obj, true, false), nullptr);
}

TEST(LineStroke, ShapeTablesAndVariants) {
    std::vector<POINT> s;
    EXPECT_EQ(BuildLineEndShape(0, s, -1), 0);
    EXPECT_EQ(BuildLineEndShape(33, s, -1), 0);
    EXPECT_EQ(GetLineEndExtent(-33, 4), 0);
    EXPECT_EQ(GetLineEndExtent(-5, 4), 20);
    EXPECT_EQ(BuildLineEndShape(-1, s, -1), 5);
    EXPECT_EQ(s[3].x, 3000);  // mirrored for the other end
    EXPECT_EQ(BuildLineEndShape(31, s, 0), 13);
    EXPECT_EQ(s[0].x, 4000);
    // Without a variant the size-variant codes take the middle variant.
    EXPECT_EQ(BuildLineEndShape(9, s, -1), 3);
    EXPECT_EQ(s[0].x, 5000);
    EXPECT_EQ(s[0].y, -3000);
    EXPECT_EQ(GetDashPattern(8).size(), 6u);
    EXPECT_TRUE(GetDashPattern(22).empty());
}

TEST(LineStroke, PointAtDistance) {
    POINT out{7, 7};
    EXPECT_TRUE(PointAtDistance({0, 0}, {100, 0}, out, 0));
    EXPECT_TRUE(PointAtDistance({0, 0}, {100, 0}, out, 40));
    EXPECT_EQ(out.x, 40);
    EXPECT_FALSE(PointAtDistance({0, 0}, {100, 0}, out, 100));
    EXPECT_EQ(out.x, 100);
    out = {7, 7};
    EXPECT_FALSE(PointAtDistance({5, 5}, {5, 5}, out, 3));
    EXPECT_EQ(out.x, 7);
}

TEST(LineStroke, ThickLineConvertsToAFilledPath) {
    auto obj = Line({0, 0, 10000, 0}, 1, 200, 1, 2, 0);
    auto path = ConvertObjectToPath(*obj, true, false);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->kind, 6);
    EXPECT_EQ(path->as<docmodel::PathData>()->line.style, 0);
    EXPECT_EQ(path->as<docmodel::PathData>()->fill.type(), 1);
    auto thin = ConvertObjectToPath(*Line({0, 0, 100, 0}, 1, 0, 0, 0, 0), true, false);
    ASSERT_NE(thin, nullptr);
    EXPECT_EQ(thin->as<docmodel::PathData>()->line.style, 1);
}

}  // namespace
}  // namespace geometry
