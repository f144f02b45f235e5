/*
 * Runs points through the layer's SnapToGrid and compares the moved point and the return code with
 * a table of cases. Each row loads its own Grid through SetGrid, while the guides put on the
 * document at the start serve all rows. A second test hands the layer a guide list whose count is
 * damaged.
 */
#include <gtest/gtest.h>

#include "fixture.h"

namespace editing::test {
namespace {

TEST(Snapping, GridAndGuides) {
    Fixture f;
    const int32_t step = 1000;
    docmodel::Guides guides;
    guides.horizontal.count = 2;
    guides.horizontal.positions[0] = 5000;
    guides.horizontal.positions[1] = 5400;  // as far from 5200 as the first
    guides.vertical.count = 1;
    guides.vertical.positions[0] = 9000;
    f.doc.SetGuidesAll(guides);
    const int32_t tol = f.Px(12);
    // A result of 1 does not mean that the point moved: the strict 12 px row and the zero step row
    // return 1 with the point unchanged. Of these rows only mode 0 returns 0.
    struct Case {
        const char* name;
        int16_t mode;
        int32_t stepX, originX;
        bool invert;
        POINT in, out;
        int result;
    };
    const std::vector<Case> cases = {
        {"nearest grid line", 1, step, 0, false, {1499, 2501}, {1000, 3000}, 1},
        {"1.5 steps left of the origin gives 2", 1, step, 500, false, {500 - 1500, 0}, {500 - 2000, 0}, 1},
        {"negative coordinates round down", 1, step, 0, false, {-400, -600}, {0, -1000}, 1},
        {"mode 0 leaves the point", 0, step, 0, false, {1499, 2501}, {1499, 2501}, 0},
        {"inverted mode 1: guides only", 1, step, 0, true, {9000 + tol - 1, 1499}, {9000, 1499}, 1},
        {"12 px is strict", 2, step, 0, false, {9000 + tol, 20000}, {9000 + tol, 20000}, 1},
        {"first of equal guides", 2, step, 0, false, {20000, 5200}, {20000, 5000}, 1},
        {"a guide overrides the grid", 3, step, 0, false, {9100, 5100}, {9000, 5000}, 1},
        {"grid step 0: no grid", 1, 0, 0, false, {1499, 2501}, {1499, 2501}, 1},
    };
    for (const Case& c : cases) {
        EditingLayer::Grid g;
        g.stepX = c.stepX;
        // Step 0 has to switch off both axes, so Y follows X here; otherwise 2501 would still snap
        // to 3000.
        g.stepY = c.stepX == 0 ? 0 : step;
        g.originX = c.originX;
        g.snapMode = c.mode;
        f.layer().SetGrid(g);
        POINT p = c.in;
        EXPECT_EQ(f.layer().SnapToGrid(p, c.invert), c.result) << c.name;
        EXPECT_EQ(p.x, c.out.x) << c.name;
        EXPECT_EQ(p.y, c.out.y) << c.name;
    }
}

TEST(Snapping, GuidesBeyondFiftyAreNotRead) {
    Fixture f;
    docmodel::Guides guides;
    guides.vertical.count = 60;  // a damaged count
    // All slots hold the same place, so the point at 100001 has a guide one unit away whichever
    // slot is taken.
    for (auto& p : guides.vertical.positions) p = 100000;
    f.doc.SetGuidesAll(guides);
    EditingLayer::Grid g;
    g.snapMode = 2;
    f.layer().SetGrid(g);
    POINT p{100001, 7};
    EXPECT_EQ(f.layer().SnapToGrid(p, false), 1);
    EXPECT_EQ(p.x, 100000);
}

}  // namespace
}  // namespace editing::test
