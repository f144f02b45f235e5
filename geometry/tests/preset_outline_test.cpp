// Preset outlines: every type at its defaults, extreme adjust values, and worked examples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "docmodel/records.h"
#include "geometry/presetshape.h"

namespace geometry {
namespace {

// Collects the types by asking for their class, so a type that gains one is picked up by the
// sweeping tests below without a list to maintain.
std::vector<int> AllTypes() {
    std::vector<int> types;
    for (int t = 0; t <= 200; ++t)
        if (PresetShapeClass(t) != PresetClass::kNone) types.push_back(t);
    return types;
}

// Builds the outlines of a shape, with the type's defaults when no adjusts are given. A type
// without geometry gives an empty list, so callers need no null check.
std::vector<PresetOutline> Build(int type, std::array<int32_t, 4> pts,
                                 const PresetAdjusts* adjusts = nullptr) {
    PresetAdjusts def;
    GetPresetShapeDefaultAdjusts(type, def);
    auto g = CVelmarBasicShape::CreateGeometry(type, pts, (adjusts ? *adjusts : def).data());
    return g ? BuildPresetOutlines(*g) : std::vector<PresetOutline>{};
}

// Parts described by a rectangle, such as plain rectangles and ellipses, hold no points and add 0.
// That is why types 1 to 3 are expected to have one part and no points.
int PointCount(const std::vector<PresetOutline>& parts) {
    int n = 0;
    for (const auto& p : parts) n += static_cast<int>(p.points.size());
    return n;
}

TEST(PresetTypes, TypesWithoutGeometryBuildNothing) {
    // The list mixes gaps between valid types with numbers outside the range on both sides. Null
    // adjusts must be accepted here as well.
    for (int t : {0, 14, 17, 18, 20, 24, 40, 75, 100, 136, 150, 175, 189, 1000, -1})
        EXPECT_EQ(CVelmarBasicShape::CreateGeometry(t, {0, 0, 100, 100}, nullptr), nullptr) << t;
}

TEST(PresetTypes, DefaultAdjustBlocks) {
    struct Case {
        int type, count;
        PresetAdjusts values;
    } cases[] = {
        {2, 1, {4000}},
        {19, 1, {static_cast<int32_t>(0xFFA60000u)}},
        {43, 5, {0, 24200, -7200, 21800, 25000}},
        {95, 2, {0xB40000, 5400}},
        {180, 4, {-3600, 25000, 19000, 25000}},
        {1, 0, {}},
        {150, 0, {}},
    };
    for (const auto& c : cases) {
        PresetAdjusts block;
        // Filling with -1 first shows that the call writes the whole block: slots without a
        // default must come back as 0, even for a type whose count is 0.
        block.fill(-1);
        EXPECT_EQ(GetPresetShapeDefaultAdjusts(c.type, block), c.count) << c.type;
        EXPECT_EQ(block, c.values) << c.type;
    }
}

// Part counts and point counts at the defaults on a 2161 x 1081 box; every point close to the box
// (callout tails and their attachment lie beside it, by design within the tail's reach).
TEST(PresetOutlines, EveryTypeAtItsDefaults) {
    struct Expect {
        int type, parts, points;
    };
    // Counts are totals over the parts: the cube's 15 points are three closed four-sided faces of
    // 5 points, as the starting corner is repeated at the end, and the bevel's 25 are five such
    // faces.
    const Expect known[] = {
        {1, 1, 0},   {2, 1, 0},   {3, 1, 0},   {4, 1, 5},   {12, 1, 11},  {13, 1, 8},  {16, 3, 15},
        {22, 2, 28}, {23, 1, 26}, {58, 1, 17}, {59, 1, 33}, {76, 1, 25},  {84, 5, 25}, {96, 4, 4},
        {41, 2, 2},  {44, 2, 4},  {43, 2, 4},  {61, 1, 8},  {106, 4, 86}, {126, 1, 6}, {187, 1, 9},
    };
    for (int t : AllTypes()) {
        // The box is 2161 by 1081 and starts away from the origin, yet the limits below run from 0
        // to 2160 and 1080, because outlines are relative to the first corner.
        auto parts = Build(t, {1000, 2000, 3161, 3081});
        // Type 129 has a class but yields no parts, so it is checked for that and skipped.
        if (t == 129) {
            EXPECT_TRUE(parts.empty());
            continue;
        }
        SCOPED_TRACE(t);
        for (const auto& e : known)
            if (e.type == t) {
                EXPECT_EQ(static_cast<int>(parts.size()), e.parts);
                EXPECT_EQ(PointCount(parts), e.points);
            }
        // Callout tails lie outside the box; the circular arrow's head reaches an eighth beyond it.
        const bool callout = PresetShapeClass(t) == PresetClass::kCallout;
        // 270 is an eighth of the extent of 2160. The 30000 for callouts is a generous bound for
        // tails, not an exact reach.
        const int32_t outer = callout ? 30000 : t == 99 ? 270 : 0;
        for (const auto& part : parts) {
            if (part.code == kPartPath) {
                // A path of fewer than two points would draw nothing.
                EXPECT_GT(part.points.size(), 1u);
                for (const auto& q : part.points) {
                    // Control points may stand a little off the curve they steer.
                    const int32_t slack = std::max(outer, q.flags == kPathControl ? 20 : 0);
                    EXPECT_GE(q.x, -slack);
                    EXPECT_LE(q.x, 2160 + slack);
                    EXPECT_GE(q.y, -slack);
                    EXPECT_LE(q.y, 1080 + slack);
                }
            } else {
                // Parts without points are checked by their rectangle, against the same limits but
                // without the allowance for control points.
                EXPECT_GE(part.rect.left, -outer);
                EXPECT_LE(part.rect.right, 2160 + outer);
                EXPECT_GE(part.rect.top, -outer);
                EXPECT_LE(part.rect.bottom, 1080 + outer);
            }
        }
    }
}

// Adjust values from files reach the outlines unclamped: none may trap, overflow or leave the
// 32-bit range on its way to a point.
TEST(PresetOutlines, ExtremeAdjustsInEverySlot) {
    const int32_t values[] = {std::numeric_limits<int32_t>::min(), 0, 10800, 21600,
                              std::numeric_limits<int32_t>::max()};
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    // Besides an ordinary box there are one with no extent, a mirrored one, and two whose width
    // does not fit in 32 bits, so differences have to be taken in a wider type.
    const std::array<int32_t, 4> boxes[] = {
        {0, 0, 2001, 1001}, {0, 0, 1, 1}, {2001, 1001, 0, 0}, {kMin, kMin, kMax, kMax}, {kMax, 0, kMin, 5}};
    for (int t : AllTypes())
        for (const auto& box : boxes)
            for (size_t slot = 0; slot < 8; ++slot)
                for (int32_t v : values) {
                    // One slot at a time is replaced while the others keep their defaults, so that
                    // a shape gets past its first calculation and the bad value reaches the later
                    // ones.
                    PresetAdjusts a;
                    GetPresetShapeDefaultAdjusts(t, a);
                    a[slot] = v;
                    auto parts = Build(t, box, &a);
                    for (const auto& part : parts) {
                        EXPECT_NE(part.code, kPartNone);
                        // No fixed shape comes near this number; it catches a loop whose step or
                        // end has been upset by the adjust value.
                        EXPECT_LT(part.points.size(), 5000u) << t;
                    }
                    // The same value in every slot covers combinations in which differences
                    // between adjusts become zero. The result is dropped, since finishing is the
                    // test.
                    PresetAdjusts all;
                    all.fill(v);
                    Build(t, box, &all);
                }
}

}  // namespace
}  // namespace geometry

namespace geometry {
namespace {

// One outline worked out by hand. The adjusts replace single default slots, and the returned code
// decides which of the last two fields is compared; for a part that does not exist neither is.
struct Example {
    const char* what;
    int type;
    std::array<int32_t, 4> box;
    std::vector<std::pair<size_t, int32_t>> adjusts;  // slot, value over the defaults
    int part;
    int code;
    std::vector<POINT> points;  // code 1
    RECT rect;                  // codes 2-4
};

TEST(PresetOutlines, WorkedExamples) {
    // The extent is x2 - x1 - 1 whatever its sign, so 21601 gives 21600 and the mirrored cube's
    // -21599 gives -21600. With 21600 units across, adjusts can be read directly as coordinates.
    // The cube's depth follows the shorter side: 5500 * 10800 / 21600 = 2750. In the small wedge
    // boxes a tail of -5000 becomes -5000 * 1000 / 21600 = -231, and 16000 becomes 740.
    const Example examples[] = {
        {"parallelogram at its default",
         7,
         {0, 0, 2161, 1001},
         {},
         0,
         kPartPath,
         {{500, 0}, {2160, 0}, {1660, 1000}, {0, 1000}, {500, 0}},
         {}},
        {"right arrow at its defaults",
         13,
         {0, 0, 21601, 21601},
         {},
         0,
         kPartPath,
         {{0, 5500},
          {16600, 5500},
          {16600, 0},
          {21600, 10800},
          {16600, 21600},
          {16600, 16100},
          {0, 16100},
          {0, 5500}},
         {}},
        {"four-point star's inner points at 8840",
         187,
         {0, 0, 21601, 21601},
         {},
         0,
         kPartPath,
         {{10800, 0},
          {12760, 8840},
          {21600, 10800},
          {12760, 12760},
          {10800, 21600},
          {8840, 12760},
          {0, 10800},
          {8840, 8840},
          {10800, 0}},
         {}},
        {"cube front: depth from the shorter side",
         16,
         {0, 0, 21601, 10801},
         {},
         0,
         kPartPath,
         {{0, 2750}, {0, 10800}, {18850, 10800}, {18850, 2750}, {0, 2750}},
         {}},
        {"cube top",
         16,
         {0, 0, 21601, 10801},
         {},
         1,
         kPartPath,
         {{2750, 0}, {0, 2750}, {18850, 2750}, {21600, 0}, {2750, 0}},
         {}},
        {"cube side",
         16,
         {0, 0, 21601, 10801},
         {},
         2,
         kPartPath,
         {{18850, 2750}, {18850, 10800}, {21600, 8050}, {21600, 0}, {18850, 2750}},
         {}},
        {"mirrored cube: x negated",
         16,
         {0, 0, -21599, 10801},
         {},
         0,
         kPartPath,
         {{0, 2750}, {0, 10800}, {-18850, 10800}, {-18850, 2750}, {0, 2750}},
         {}},
        {"cube has three parts", 16, {0, 0, 21601, 10801}, {}, 3, kPartNone, {}, {}},
        {"callout 41 line at its defaults",
         41,
         {0, 0, 21601, 10801},
         {},
         1,
         kPartPath,
         {{-8288, 12100}, {-1800, 1800}},
         {}},
        {"callout 41 text box", 41, {0, 0, 21601, 10801}, {}, 0, kPartRectangle, {}, {0, 0, 21600, 10800}},
        {"wedge tail above the centre: top side, near half",
         61,
         {0, 0, 1001, 1001},
         {{0, 10800}, {1, -5000}},
         0,
         kPartPath,
         {{0, 0}, {200, 0}, {500, -231}, {400, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}},
         {}},
        {"wedge tail left, lower half",
         61,
         {0, 0, 1001, 1001},
         {{0, -5000}, {1, 16000}},
         0,
         kPartPath,
         {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 800}, {-231, 740}, {0, 600}, {0, 0}},
         {}},
        {"wedge tail inside: a plain rectangle",
         61,
         {0, 0, 1001, 1001},
         {{0, 5000}, {1, 5000}},
         0,
         kPartRectangle,
         {},
         {0, 0, 1000, 1000}},
        {"rounded wedge with the tail inside: square corners",
         62,
         {0, 0, 1001, 1001},
         {{0, 5000}, {1, 5000}},
         0,
         kPartRectangle,
         {},
         {0, 0, 1000, 1000}},
        {"wedge ellipse, tail on the circle: a plain ellipse",
         63,
         {0, 0, 1001, 1001},
         {{0, 21600}, {1, 10800}},
         0,
         kPartEllipse,
         {},
         {0, 0, 1000, 1000}},
        {"wedge callout has one part", 61, {0, 0, 1001, 1001}, {}, 1, kPartNone, {}, {}},
        {"block arc starting at 270 degrees", 95, {0, 0, 1001, 1001}, {{0, 270 << 16}}, 0, kPartNone, {}, {}},
        {"smiley eye", 96, {0, 0, 1001, 2001}, {}, 1, kPartEllipse, {}, {300, 600, 400, 800}},
    };
    for (const auto& e : examples) {
        SCOPED_TRACE(e.what);
        PresetAdjusts a;
        GetPresetShapeDefaultAdjusts(e.type, a);
        for (auto [slot, v] : e.adjusts) a[slot] = v;
        auto g = CVelmarBasicShape::CreateGeometry(e.type, e.box, a.data());
        ASSERT_NE(g, nullptr);
        PresetOutline out;
        // The code is asserted and not just expected, because what can be read from the outline
        // depends on it.
        ASSERT_EQ(g->BuildOutline(e.part, out), e.code);
        if (e.code == kPartPath) {
            std::vector<POINT> got;
            // Flags are dropped here so that the examples stay readable; they have a test of their
            // own.
            for (const auto& q : out.points) got.push_back({q.x, q.y});
            EXPECT_EQ(got, e.points);
        } else if (e.code != kPartNone) {
            EXPECT_EQ(out.rect, e.rect);
        }
    }
}

TEST(PresetOutlines, PolygonAndLineFlags) {
    auto g = CVelmarBasicShape::CreateGeometry(7, {0, 0, 2161, 1001}, nullptr);
    PresetOutline out;
    ASSERT_EQ(g->BuildOutline(0, out), kPartPath);
    // In a polygon the start carries 3, points in between 2, and the repeated starting corner
    // 0x2018, which lacks the 2 of the points before it.
    EXPECT_EQ(out.points.front().flags, 3);
    EXPECT_EQ(out.points[1].flags, 2);
    EXPECT_EQ(out.points.back().flags, 0x2018);

    PresetAdjusts a;
    GetPresetShapeDefaultAdjusts(44, a);
    g = CVelmarBasicShape::CreateGeometry(44, {0, 0, 21601, 10801}, a.data());
    ASSERT_EQ(g->BuildOutline(1, out), kPartPath);
    // The line, then the accent bar on the side the line arrives at, ending the path.
    ASSERT_EQ(out.points.size(), 4u);
    // The callout line ends with 0x0A, which closes off its piece but lets the path go on. The bar
    // then starts afresh with 3 and its last point adds 0x10, the bit that ends the path.
    EXPECT_EQ(out.points[1].flags, 0x0A);
    EXPECT_EQ(out.points[2].x, -1800);
    EXPECT_EQ(out.points[2].flags, 3);
    EXPECT_EQ(out.points[3].flags, 0x1A);
}

TEST(PresetOutlines, DonutHole) {
    struct Case {
        int32_t a0;
        size_t points;
        uint16_t last;
    } cases[] = {{0, 13, 0x1A}, {10800, 13, 0x201A}, {5400, 26, 0x201A}};
    for (const auto& c : cases) {
        PresetAdjusts a{c.a0};
        auto g = CVelmarBasicShape::CreateGeometry(23, {0, 0, 1001, 1001}, a.data());
        PresetOutline out;
        ASSERT_EQ(g->BuildOutline(0, out), kPartPath);
        EXPECT_EQ(out.points.size(), c.points) << c.a0;
        EXPECT_EQ(out.points.back().flags, c.last) << c.a0;
    }
    // The answer depends on the type and not on the outline, so a box without extent gives it too.
    EXPECT_TRUE(CVelmarBasicShape::CreateGeometry(23, {0, 0, 1, 1}, nullptr)->UsesAlternateFill());
}

TEST(PresetOutlines, MirroredSealStaysInItsBox) {
    PresetAdjusts a{2600};
    auto g = CVelmarBasicShape::CreateGeometry(58, {2001, 0, 0, 1001}, a.data());  // w = -2002
    PresetOutline out;
    ASSERT_EQ(g->BuildOutline(0, out), kPartPath);
    for (const auto& q : out.points) {
        // With the second corner left of the first, offsets run from 0 down to the extent of 0 -
        // 2001 - 1 = -2002, while the height still runs upward from 0 to 1000.
        EXPECT_LE(q.x, 0);
        EXPECT_GE(q.x, -2002);
        EXPECT_GE(q.y, 0);
        EXPECT_LE(q.y, 1000);
    }
}

TEST(PresetShading, ShadeWordsAreSigned) {
    CBasicGroupShapeObj cube(16, {0, 0, 100, 100}, nullptr);
    // The words must be read as signed 16-bit values: an unsigned reading would turn -72 into
    // 65464.
    EXPECT_EQ(cube.GetPartShade(1), 228);
    EXPECT_EQ(cube.GetPartShade(2), -72);
    CBasicGroupShapeObj bevel(84, {0, 0, 100, 100}, nullptr);
    EXPECT_EQ(bevel.GetPartShade(3), -272);
    EXPECT_EQ(PresetMainPart(84), 4);
    EXPECT_EQ(PresetMainPart(102), 1);
    EXPECT_EQ(PresetMainPart(16), 0);

    // The fill decides which word is used. Types 1 and 3 take the part's own, and type 2 hands
    // back the 77 passed in as the last argument. Type 4 replaces the cube's 228 with 382 and its
    // -72 with 333; with pattern flags 4 the -72 stays, and with 6 it is 333 again.
    struct Case {
        int type, part;
        uint16_t fillType, patternFlags;
        int16_t expect;
    } cases[] = {
        {16, 1, 1, 0, 228}, {16, 2, 1, 0, -72},  {16, 1, 4, 0, 382},   {16, 2, 4, 0, 333},
        {16, 2, 4, 4, -72}, {16, 2, 4, 6, 333},  {53, 1, 1, 0, 10000}, {53, 3, 4, 0, 333},
        {84, 3, 4, 0, 281}, {84, 3, 3, 0, -272}, {16, 1, 2, 0, 77},    {97, 2, 5, 0, 10000},
    };
    for (const auto& c : cases) {
        CBasicGroupShapeObj g(c.type, {0, 0, 100, 100}, nullptr);
        EXPECT_EQ(PresetPartShadeWord(c.type, c.part, g.GetPartShade(c.part), c.fillType, c.patternFlags, 77),
                  c.expect)
            << c.type << " part " << c.part << " fill " << c.fillType;
    }
}

TEST(PresetShading, RoundedCornersFromAdjustZero) {
    // The rounding is in thousandths: 4000 / 10800 gives 370, and the value along the longer side
    // is scaled by 1080 / 2160 to 185. With the largest adjust the result would run far past 16
    // bits, so it stops at 32767 in both directions.
    struct Case {
        int32_t a0;
        RECT box;
        int16_t vertical, horizontal;
    } cases[] = {
        {4000, {0, 0, 2160, 1080}, 370, 185},
        {4000, {0, 0, 1080, 2160}, 185, 370},
        {4000, {0, 0, 0, 0}, 0, 370},  // no box: no ratio to take
        {std::numeric_limits<int32_t>::max(), {0, 0, 10, 5}, 32767, 32767},
    };
    for (const auto& c : cases) {
        const CornerRounding r = PresetCornerRounding(c.a0, c.box);
        EXPECT_EQ(r.vertical, c.vertical);
        EXPECT_EQ(r.horizontal, c.horizontal);
    }
}

TEST(PresetTypes, CalloutClassAnswers) {
    CBasicCalloutShapeObj c41(41, {0, 0, 100, 100}, nullptr), c47(47, {0, 0, 100, 100}, nullptr),
        c106(106, {0, 0, 100, 100}, nullptr);
    // Type 41 hides the border of its text box, part 0, but not the line to the tail. Type 47
    // keeps both.
    EXPECT_FALSE(c41.PartHasLine(0));
    EXPECT_TRUE(c41.PartHasLine(1));
    EXPECT_TRUE(c47.PartHasLine(0));
    EXPECT_EQ(c41.GetPartCount(), 2);
    EXPECT_EQ(c106.GetPartCount(), 4);
    // A right-angled line whose ends differ in height bends below the tail.
    PresetAdjusts a{100, 200, 300, 400};
    CBasicCalloutShapeObj c178(178, {0, 0, 100, 100}, a.data());
    // Slots 1 and 3 hold 200 and 400, so the two ends differ in height, and the constructor moves
    // the bend in slot 2 from 300 to the tail's own position in slot 0, which is 100.
    EXPECT_EQ(c178.adjusts()[2], 100);
}

}  // namespace
}  // namespace geometry

namespace geometry {
namespace {

// Returns the points of part 0 with their flags, so whole outlines can be compared for equality.
// The type has to be one with geometry, as the pointer is used unchecked.
std::vector<PathPoint> Outline(int type, PresetAdjusts a, std::array<int32_t, 4> box) {
    auto g = CVelmarBasicShape::CreateGeometry(type, box, a.data());
    PresetOutline out;
    g->BuildOutline(0, out);
    return out.points;
}

// Values no handle would store but a file may hold.
TEST(PresetOutlines, AdjustsBeyondTheHandles) {
    // A bent-up arrow whose head fills the box has no bar left to divide: its thickness is 0.
    std::vector<POINT> got;
    for (const auto& q : Outline(90, {21600, 18000, 6000}, {0, 0, 2001, 1001})) got.push_back({q.x, q.y});
    // The extents are 2000 and 1000: 18000 gives 1666 across and 6000 gives 277 down. The head is
    // symmetric about x = 2000, so its far side reaches 2000 + 334 = 2334, beyond the box. The two
    // equal points at (0, 1000) are the bar with its thickness of 0.
    const std::vector<POINT> bent{{2000, 0}, {2000, 277},  {1666, 277}, {1666, 1000}, {0, 1000},
                                  {0, 1000}, {2334, 1000}, {2334, 277}, {2000, 277},  {2000, 0}};
    EXPECT_EQ(got, bent);
    // A no-symbol's bar cannot grow wider than the ring's hole: past 7200 it stays the widest one.
    const auto widest = Outline(57, {7200}, {0, 0, 1001, 1001});
    EXPECT_EQ(Outline(57, {10800}, {0, 0, 1001, 1001}), widest);
    EXPECT_EQ(Outline(57, {9000}, {0, 0, 1001, 1001}), widest);
    // At the other end a negative width is treated as 0.
    EXPECT_EQ(Outline(57, {-5}, {0, 0, 1001, 1001}), Outline(57, {0}, {0, 0, 1001, 1001}));
}

TEST(PresetOutlines, CloudBubblesFollowTheTail) {
    auto parts = Build(106, {0, 0, 21601, 21601});
    ASSERT_EQ(parts.size(), 4u);
    // The smallest bubble sits on the tail (700, 27000) at the defaults, as near as a direction in
    // tenths of a degree reaches over 19000 units.
    const RECT& last = parts[3].rect;
    // In this box one adjust unit is one coordinate unit. Half a tenth of a degree at a distance
    // of 19000 is about 17 units, which the tolerance of 30 covers.
    EXPECT_NEAR((last.left + last.right) / 2, 700, 30);
    EXPECT_NEAR((last.top + last.bottom) / 2, 27000, 30);
    // A tail inside the cloud leaves no trail of bubbles.
    PresetAdjusts inside{10800, 12000};
    EXPECT_EQ(Build(106, {0, 0, 21601, 21601}, &inside).size(), 1u);
}

}  // namespace
}  // namespace geometry
