// Preset handles, drags, flip folding and widened bounds.
#include <gtest/gtest.h>

#include <limits>

#include "geometry/presethandles.h"

namespace geometry {
namespace {

// The corners are stored as given and not sorted, because a second corner left of or above the
// first is what marks a mirrored shape. The adjusts start at the type's defaults.
PresetShapeRecord Record(int type, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    PresetShapeRecord r;
    r.type = type;
    r.x1 = x1, r.y1 = y1, r.x2 = x2, r.y2 = y2;
    GetPresetShapeDefaultAdjusts(type, r.adjust);
    return r;
}

TEST(PresetHandles, PositionsInBothOrientations) {
    // Rounded corners measure along the shorter side: 4000 * 1000 / 21600 = 185, and the cube's
    // 5500 gives 254, both cut down. The 3225 beside the box is a fixed distance that does not
    // grow with it. For a mirrored box the same offsets run backwards from the first corner: 2000
    // - 185 = 1815 and 1000 + 3225 = 4225.
    struct Case {
        const char* what;
        int type;
        std::array<int32_t, 4> box;
        std::vector<POINT> handles;
    } cases[] = {
        {"rounded rectangle, wide", 2, {0, 0, 2000, 1000}, {{185, -3225}}},
        {"rounded rectangle, tall", 2, {0, 0, 1000, 2000}, {{-3225, 185}}},
        {"rounded rectangle, square: above", 2, {0, 0, 1000, 1000}, {{185, -3225}}},
        {"rounded rectangle mirrored: below and leftward", 2, {2000, 1000, 0, 0}, {{1815, 4225}}},
        {"right arrow", 13, {0, 0, 21600, 21600}, {{16600, 5500}}},
        {"right arrow mirrored", 13, {21600, 0, 0, 21600}, {{5000, 5500}}},
        {"cube, wide: left of the box", 16, {0, 0, 2000, 1000}, {{-3225, 254}}},
        {"cube, tall: above the box", 16, {0, 0, 1000, 2000}, {{254, -3225}}},
        {"callout tail", 41, {0, 0, 21600, 10800}, {{-8288, 12100}}},
        {"quad arrow", 76, {0, 0, 21600, 21600}, {{6500, -3225}, {8500, 4300}}},
        {"up arrow callout", 79, {0, 0, 21600, 21600}, {{-3225, 5400}, {5000, -3225}, {8000, 3600}}},
        {"no handles", 1, {0, 0, 100, 100}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PresetShapeRecord r = Record(c.type, c.box[0], c.box[1], c.box[2], c.box[3]);
        std::array<POINT, 3> h{};
        const int n = GetPresetShapeHandles(&r, h);
        ASSERT_EQ(n, static_cast<int>(c.handles.size()));
        for (int i = 0; i < n; ++i) EXPECT_EQ(h[static_cast<size_t>(i)], c.handles[static_cast<size_t>(i)]);
    }
    std::array<POINT, 3> h{};
    EXPECT_EQ(GetPresetShapeHandles(nullptr, h), 0);
    // The type alone is not enough: a record of another kind has no handles even though type 2
    // would have one.
    PresetShapeRecord notPreset = Record(2, 0, 0, 10, 10);
    notPreset.kind = 2;
    EXPECT_EQ(GetPresetShapeHandles(&notPreset, h), 0);
}

TEST(PresetHandles, ArcHandlesLieOnTheArc) {
    // A box of 10001 gives an extent of 10000 and a centre at (5000, 5000). Two units of tolerance
    // allow for rounding in the trigonometry.
    PresetShapeRecord r = Record(19, 0, 0, 10001, 10001);
    std::array<POINT, 3> h{};
    ASSERT_EQ(GetPresetShapeHandles(&r, h), 2);
    // The default arc runs from the top (90 degrees) to the right (0 degrees).
    EXPECT_NEAR(h[0].x, 10000, 2);
    EXPECT_NEAR(h[0].y, 5000, 2);
    EXPECT_NEAR(h[1].x, 5000, 2);
    EXPECT_NEAR(h[1].y, 0, 2);
}

TEST(PresetHandles, Drags) {
    // Handles are numbered from 1 here, while the position array counts from 0, so the arc's
    // handle 2 is h[1] above. The expected pairs name the slots worth checking, not the whole
    // block. Two worked rows: the wedge tail at x = -216 in a width of 2160 stores -216 * 21600 /
    // 2160 = -2160, and the arc's 0xB40000 is 180 degrees in 16.16 fixed point.
    struct Case {
        const char* what;
        int type;
        std::array<int32_t, 4> box;
        int handle;
        POINT to;
        int changed;
        std::vector<std::pair<size_t, int32_t>> expect;
    } cases[] = {
        {"right arrow: left of the box", 13, {0, 0, 21600, 21600}, 1, {-500, 5500}, 1, {{0, 0}, {1, 5500}}},
        {"right arrow: below the box",
         13,
         {0, 0, 21600, 21600},
         1,
         {16600, 30000},
         1,
         {{0, 16600}, {1, 10800}}},
        {"right arrow: where it is", 13, {0, 0, 21600, 21600}, 1, {16600, 5500}, 0, {{0, 16600}, {1, 5500}}},
        {"mirrored right arrow measures from its first edge",
         13,
         {21600, 0, 0, 21600},
         1,
         {1600, 5500},
         1,
         {{0, 20000}}},
        {"rounded rectangle, wide: against the height",
         2,
         {0, 0, 2000, 1000},
         1,
         {500, -3225},
         1,
         {{0, 10800}}},
        {"rounded rectangle: kept from passing the first edge",
         2,
         {0, 0, 2000, 1000},
         1,
         {-700, 0},
         1,
         {{0, 0}}},
        {"quad arrow heads limited by the shaft", 76, {0, 0, 21600, 21600}, 1, {20000, 0}, 1, {{0, 8500}}},
        {"scroll in 43200 units", 97, {0, 0, 21600, 21600}, 1, {0, 1000}, 1, {{0, 2000}}},
        {"wedge tail unclamped", 61, {0, 0, 2160, 1080}, 1, {-216, 2160}, 1, {{0, -2160}, {1, 43200}}},
        {"arc start dragged to the left side: 180 degrees",
         19,
         {0, 0, 10001, 10001},
         2,
         {0, 5000},
         1,
         {{0, 0xB40000}}},
        {"arc start dragged to the top: where the default is",
         19,
         {0, 0, 10001, 10001},
         2,
         {5000, 0},
         0,
         {{0, static_cast<int32_t>(0xFFA60000u)}}},
        {"right-angled line: the line keeps its direction",
         180,
         {0, 0, 21600, 21600},
         1,
         {-3000, 30000},
         1,
         {{0, -3000}, {1, 30000}, {2, 19000}, {3, 30000}}},
        {"no handle for a plain rectangle", 1, {0, 0, 100, 100}, 1, {50, 50}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PresetShapeRecord r = Record(c.type, c.box[0], c.box[1], c.box[2], c.box[3]);
        const PresetAdjusts before = r.adjust;
        // The order matters: the trial call must report the change while the record is still
        // untouched, the second call stores it, and the third finds nothing left to do. The third
        // also covers clamped drags, since a point outside the range must compare equal to the
        // limit stored for it.
        EXPECT_EQ(MovePresetShapeHandle(&r, c.to, c.handle, false), c.changed);
        EXPECT_EQ(r.adjust, before);  // a test drag changes nothing
        EXPECT_EQ(MovePresetShapeHandle(&r, c.to, c.handle, true), c.changed);
        for (auto [slot, v] : c.expect) EXPECT_EQ(r.adjust[slot], v) << "slot " << slot;
        EXPECT_EQ(MovePresetShapeHandle(&r, c.to, c.handle, true), 0);  // already there
    }
}

TEST(PresetHandles, CalloutBoxJumpsAcrossTheTail) {
    // Tail on the left; dragging it into the box moves the box left beyond the tail.
    PresetShapeRecord r = Record(41, 0, 0, 21600, 10800);
    EXPECT_EQ(MovePresetShapeHandle(&r, {1000, 5000}, 1, true), 1);
    // The box keeps its width of 21600 and moves left by 25200, which is that width plus 3600.
    EXPECT_EQ(r.x1, -25200);
    EXPECT_EQ(r.x2, -3600);
    // The tail stays at the dragged point and is measured from the new corner: 1000 + 25200 =
    // 26200 across, and 5000 * 21600 / 10800 = 10000 down.
    EXPECT_EQ(r.adjust[0], 26200);
    EXPECT_EQ(r.adjust[1], 10000);
}

// Zero-size boxes and adjust values from files that no handle would have stored: no trap, no change
// out of nothing.
TEST(PresetHandles, DegenerateBoxesAndWildAdjusts) {
    const int32_t wild[] = {std::numeric_limits<int32_t>::min(), 0, 21600,
                            std::numeric_limits<int32_t>::max()};
    // The range takes in type numbers that have no geometry, and the last box is wider than a
    // 32-bit difference can hold. Getting through the loop is most of the test.
    for (int type = 1; type <= 188; ++type)
        for (int32_t v : wild)
            for (const auto& box :
                 {std::array<int32_t, 4>{5, 5, 5, 5}, std::array<int32_t, 4>{0, 0, 2000, 1000},
                  std::array<int32_t, 4>{std::numeric_limits<int32_t>::min(), 0,
                                         std::numeric_limits<int32_t>::max(), 9}}) {
                PresetShapeRecord r = Record(type, box[0], box[1], box[2], box[3]);
                r.adjust.fill(v);
                std::array<POINT, 3> h{};
                const int n = GetPresetShapeHandles(&r, h);
                // All three handle numbers are tried whatever the type offers, so numbers beyond
                // its count must be handled too. The storing call comes first and leaves the
                // second one a record that has already been moved.
                for (int i = 1; i <= 3; ++i) {
                    MovePresetShapeHandle(&r, {std::numeric_limits<int32_t>::max(), -7}, i, true);
                    MovePresetShapeHandle(&r, {std::numeric_limits<int32_t>::min(), 9}, i, false);
                }
                RECT bounds{0, 0, 10, 10};
                NormalizePresetShapeFlip(&r, bounds);
                // The position array has three entries, so a larger count would mean a write past
                // its end.
                EXPECT_LE(n, 3);
            }
}

TEST(PresetFlips, FoldedIntoThePointsOfAnOrdinaryType) {
    PresetShapeRecord r = Record(13, 0, 0, 2000, 1000);
    r.transform.emplace();
    r.transform->flags = kFlipHorizontal | kFlipVertical;
    RECT bounds{0, 0, 2000, 1000};
    // Flipping swaps the corners on the flipped axis, which is how a mirrored shape is stored from
    // then on.
    NormalizePresetShapeFlip(&r, bounds);
    EXPECT_EQ(r.x1, 2000);
    EXPECT_EQ(r.x2, 0);
    EXPECT_EQ(r.y1, 1000);
    EXPECT_EQ(r.y2, 0);
    EXPECT_FALSE(r.transform.has_value());  // nothing left in it

    // A rotation stays; only the flip bit goes.
    r.transform.emplace();
    r.transform->flags = kFlipHorizontal;
    r.transform->rotation = 450;
    NormalizePresetShapeFlip(&r, bounds);
    // The second horizontal flip swaps the corners back, from 2000 to 0.
    EXPECT_EQ(r.x1, 0);
    ASSERT_TRUE(r.transform.has_value());
    EXPECT_EQ(r.transform->flags, 0);
    EXPECT_EQ(r.transform->rotation, 450);
}

TEST(PresetFlips, CalloutKeepsItsBoxAndMirrorsItsTail) {
    PresetShapeRecord r = Record(41, 0, 0, 21600, 10800);
    r.transform.emplace();
    r.transform->flags = kFlipHorizontal;
    RECT bounds{0, 0, 21600, 10800};
    NormalizePresetShapeFlip(&r, bounds);
    EXPECT_EQ(r.x1, 0);
    EXPECT_EQ(r.x2, 21600);
    // The default tail at -8288 is mirrored inside the width: 21600 - (-8288) = 29888. The corners
    // stay in order because the text box itself has no direction to mirror.
    EXPECT_EQ(r.adjust[0], 21600 + 8288);  // the tail now lies right of the box
    EXPECT_EQ(r.adjust[1], 24200);
    EXPECT_FALSE(r.transform.has_value());
    // The bounds take in the mirrored tail.
    EXPECT_EQ(bounds, (RECT{0, 0, 29888, 12100}));

    PresetShapeRecord v = Record(180, 0, 0, 21600, 21600);
    v.transform.emplace();
    v.transform->flags = kFlipVertical;
    NormalizePresetShapeFlip(&v, bounds);
    // A vertical flip touches the slots holding heights, 1 and 3, and leaves the horizontal slot 0
    // at its default.
    EXPECT_EQ(v.adjust[1], 21600 - 25000);
    EXPECT_EQ(v.adjust[3], 21600 - 25000);
    EXPECT_EQ(v.adjust[0], -3600);
}

TEST(PresetFlips, WidenedBounds) {
    // No record here has a transform, so the widening is tested alone. Handles beside the box add
    // 3225 on their side, and the curved arrow adds it twice downward: 1000 + 2 * 3225 = 7450. The
    // circular arrow grows by 800 / 8 = 100 on each side.
    struct Case {
        const char* what;
        int type;
        std::array<int32_t, 4> box;
        RECT expect;
    } cases[] = {
        {"square rounded rectangle: at the top", 2, {0, 0, 1000, 1000}, {0, -3225, 1000, 1000}},
        {"tall rounded rectangle: at the left", 2, {0, 0, 1000, 2000}, {-3225, 0, 1000, 2000}},
        {"mirrored: the other edge", 5, {0, 1000, 1000, 0}, {0, 0, 1000, 4225}},
        {"curved right arrow", 102, {0, 0, 1000, 1000}, {0, 0, 4225, 7450}},
        {"block arc doubled downward", 95, {0, 0, 1000, 1000}, {0, 0, 1000, 2000}},
        {"circular arrow: an eighth around", 99, {0, 0, 800, 800}, {-100, -100, 900, 900}},
        {"rectangle unchanged", 1, {0, 0, 1000, 1000}, {0, 0, 1000, 1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PresetShapeRecord r = Record(c.type, c.box[0], c.box[1], c.box[2], c.box[3]);
        // The bounds are passed in sorted even when the corners are mirrored, as in the type 5
        // case.
        RECT b{std::min(c.box[0], c.box[2]), std::min(c.box[1], c.box[3]), std::max(c.box[0], c.box[2]),
               std::max(c.box[1], c.box[3])};
        NormalizePresetShapeFlip(&r, b);
        EXPECT_EQ(b, c.expect);
    }
}

TEST(PresetHandles, SpecialGroups) {
    EXPECT_EQ(PresetShapeSpecialIndex(106), 0);
    EXPECT_EQ(PresetShapeSpecialIndex(178), 1);
    EXPECT_EQ(PresetShapeSpecialIndex(50), 2);
    EXPECT_EQ(PresetShapeSpecialIndex(42), 3);
    EXPECT_EQ(PresetShapeSpecialIndex(52), 4);
    EXPECT_EQ(PresetShapeSpecialIndex(2), -1);
    EXPECT_EQ(ScaleClamped(50, 21600, 0), 0);
    EXPECT_EQ(ScaleClamped(500, 21600, 100), 21600);
}

}  // namespace
}  // namespace geometry
