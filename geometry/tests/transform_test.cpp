/*
 * Checks the object transforms against worked results, from the single rotate, skew and mirror
 * primitives up to whole forward and inverse transforms. Angles are in tenths of a degree, so 900
 * is a quarter turn. The step and compose tests follow one optional record as it is made, changed
 * and dropped, so the order of their calls matters. The later tests cover plain points and path
 * points separately, since each kind has its own forward and undo functions.
 */
#include "geometry/transform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace geometry {
namespace {

// Leaves the shadow record unset, so a record built here is dropped once its result is the
// identity. Angles are narrowed to 16 bits and must fit.
ObjectTransform Make(uint16_t flags, int rotation, int skewX = 0, int skewY = 0) {
    ObjectTransform t;
    t.flags = flags;
    t.rotation = static_cast<int16_t>(rotation);
    t.skewX = static_cast<int16_t>(skewX);
    t.skewY = static_cast<int16_t>(skewY);
    return t;
}

TEST(Transform, RotationRoundsToNearest) {
    struct Case {
        POINT in;
        int angle;
        POINT out;
    };
    // A positive angle takes +x towards -y. At 450 the exact value is 100 x 0.7071 = 70.71, which
    // truncation would turn into 70.
    for (Case c : {Case{{10, 0}, 900, {0, -10}},
                   {{0, 10}, 900, {10, 0}},
                   {{1, 0}, 1800, {-1, 0}},
                   {{100, 0}, 450, {71, -71}},
                   {{100, 0}, -900, {0, 100}},
                   {{7, 3}, 0, {7, 3}}}) {
        POINT p = c.in;
        RotatePoints(std::span(&p, 1), c.angle);
        EXPECT_EQ(p, c.out) << c.in.x << "," << c.in.y << " by " << c.angle;
    }
    PathPoint pp{20, 10, 0x2A};
    RotatePathPoints(std::span(&pp, 1), 1800, {10, 10});
    EXPECT_EQ(pp, (PathPoint{0, 10, 0x2A}));  // flags untouched
}

TEST(Transform, SkewLimits) {
    struct Case {
        int angle;
        int x;
    };
    // x moves by tan(angle) x (centre y - y) with centre y 0 and y -100; 899 is still applied.
    for (Case c : {Case{0, 0},
                   {450, 100},
                   {-450, -100},
                   {899, 57285},
                   {-899, -57285},
                   {900, 0},
                   {-900, 0},
                   {3000, 0}}) {
        POINT p{0, -100};
        SkewPointsX(std::span(&p, 1), c.angle, 0);
        EXPECT_EQ(p.x, c.x) << c.angle;
        EXPECT_EQ(p.y, -100);
    }
    // The skew moves y by tan(45 degrees) x (0 - (-100)) = 100. The mirrors then give x = 2 x 10 +
    // 100 = 120 and y = -100.
    PathPoint q{-100, 0, 0};
    SkewPathPointsY(std::span(&q, 1), 450, 0);
    EXPECT_EQ(q, (PathPoint{-100, 100, 0}));
    MirrorPathPointsX(std::span(&q, 1), 10);
    MirrorPathPointsY(std::span(&q, 1), 0);
    EXPECT_EQ(q, (PathPoint{120, -100, 0}));
}

TEST(Transform, StepsWrapClampAndFree) {
    // The record has no shadow, so a null return must go with an emptied optional. A dropped
    // record reads as 0.
    auto rot = [](int start, int value, bool absolute) {
        std::optional<ObjectTransform> r = Make(0, start);
        ObjectTransform* t = ApplyTransformStep(r, kStepRotate, value, absolute);
        EXPECT_EQ(t != nullptr, r.has_value());
        return t ? int(t->rotation) : 0;
    };
    // 2000 + 2000 = 4000 loses one turn of 3600. The sign is kept, so -4000 becomes -400 rather
    // than 3200.
    EXPECT_EQ(rot(2000, 2000, false), 400);
    EXPECT_EQ(rot(-2000, -2000, false), -400);
    EXPECT_EQ(rot(2000, 3599, true), 3599);
    EXPECT_EQ(rot(100, -100, false), 0);
    EXPECT_EQ(rot(0, 9000, true), 1800);  // far beyond a turn still lands in range

    std::optional<ObjectTransform> flipped = Make(0, -900);
    ASSERT_TRUE(ApplyTransformStep(flipped, kStepFlipHorizontal, 0, false));
    EXPECT_EQ(flipped->rotation, 900);  // 3600 - (-900), wrapped
    EXPECT_EQ(flipped->flags, kFlipHorizontal);

    // The first step makes the record. Skews saturate where rotations wrap: 800 + 100 = 900
    // becomes 850.
    std::optional<ObjectTransform> skew;
    ApplyTransformStep(skew, kStepSkewX, 800, false);
    ApplyTransformStep(skew, kStepSkewX, 100, false);
    EXPECT_EQ(skew->skewX, 850);
    ApplyTransformStep(skew, kStepSkewY, -2000, true);
    EXPECT_EQ(skew->skewY, -850);

    // A flip toggles its bit, so the second one restores the identity and empties the record.
    std::optional<ObjectTransform> twice;
    ASSERT_TRUE(ApplyTransformStep(twice, kStepFlipHorizontal, 0, false));
    EXPECT_FALSE(ApplyTransformStep(twice, kStepFlipHorizontal, 0, false));
    EXPECT_FALSE(twice);
    std::optional<ObjectTransform> none;
    EXPECT_FALSE(ApplyTransformStep(none, 3, 100, false));  // unknown kinds change nothing

    // The shadow keeps the record allocated after the flip bit is cleared, yet HasTransform does
    // not count it.
    std::optional<ObjectTransform> kept = Make(kFlipVertical, 0);
    kept->shadow.emplace();
    ApplyTransformStep(kept, kStepFlipVertical, 0, false);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(HasTransform(*kept));
}

TEST(Transform, ComposeAndDiff) {
    std::optional<ObjectTransform> r = Make(kFlipHorizontal, 3000, 800);
    // Flags combine by exclusive or, so the shared horizontal flip cancels. Rotation wraps from
    // 4000 to 400 and skew x clamps from 900 to 850.
    ASSERT_TRUE(ComposeTransform(r, Make(kFlipHorizontal | kFlipVertical, 1000, 100, -50), false));
    EXPECT_EQ(r->flags, kFlipVertical);
    EXPECT_EQ(r->rotation, 400);
    EXPECT_EQ(r->skewX, 850);
    EXPECT_EQ(r->skewY, -50);
    ComposeTransform(r, Make(0, 100), true);
    EXPECT_EQ(r->flags, 0);
    EXPECT_EQ(r->rotation, 100);
    EXPECT_FALSE(ComposeTransform(r, Make(0, 0), true));
    EXPECT_FALSE(r);

    ObjectTransform a = Make(kFlipHorizontal, 900, 10, 20),
                    b = Make(kFlipHorizontal | kFlipVertical, -900, 30, 0);
    ObjectTransform d = DiffTransforms(&a, &b);
    EXPECT_EQ(d.flags, kFlipVertical);
    EXPECT_EQ(d.rotation, 1800);
    EXPECT_EQ(d.skewX, -20);
    // Inverting negates the angles but keeps the flags, because a flip undoes itself.
    ObjectTransform inv = DiffTransforms(nullptr, &b);
    EXPECT_EQ(inv.flags, kFlipHorizontal | kFlipVertical);
    EXPECT_EQ(inv.rotation, 900);
    EXPECT_EQ(inv.skewX, -30);
    EXPECT_FALSE(HasTransform(DiffTransforms(nullptr, nullptr)));
}

TEST(Transform, ForwardOrdersDifferByPointType) {
    // Flip then skew (plain points) and skew then flip (path points) move a point differently.
    ObjectTransform t = Make(kFlipHorizontal, 0, 450);
    POINT p{10, -100};
    PathPoint q{10, -100, 0};
    ApplyTransformToPoints(std::span(&p, 1), &t, {0, 0});
    ApplyTransformToPathPoints(std::span(&q, 1), &t, {0, 0});
    EXPECT_EQ(p, (POINT{90, -100}));  // -10, then + 100
    EXPECT_EQ(q.x, -110);             // 110, then mirrored
}

// Quarter turns only swap or negate coordinates, so they lose nothing. A skew shifts one
// coordinate by an amount that depends on the other, which stays put, so the inverse finds the
// same rounded amount and takes it off again.
TEST(Transform, RoundTripsOnPointsAndPathPoints) {
    const POINT centre{500, -300};
    const std::vector<ObjectTransform> transforms = {Make(kFlipHorizontal, 0),
                                                     Make(kFlipVertical, 900),
                                                     Make(0, 0, 300),
                                                     Make(0, 0, 0, -450),
                                                     Make(kFlipHorizontal | kFlipVertical, 2700, 300, -200),
                                                     Make(kFlipHorizontal, -1800, -850, 850)};
    const std::vector<POINT> start = {{0, 0}, {1000, 0}, {1000, -1000}, {-250, 777}, {123456, -654321}};
    for (const ObjectTransform& t : transforms) {
        std::vector<POINT> pts = start;
        std::vector<PathPoint> path;
        for (POINT p : start) path.push_back({p.x, p.y, kPathLine});
        ASSERT_EQ(ApplyTransformToPoints(pts, &t, centre), 1);
        ASSERT_EQ(ApplyTransformToPathPoints(path, &t, centre), 1);
        ASSERT_EQ(UndoTransformOnPoints(pts, &t, centre), 1);
        ASSERT_EQ(UndoTransformOnPathPointsAbout(path, &t, centre), 1);
        for (size_t i = 0; i < start.size(); ++i) {
            EXPECT_EQ(pts[i], start[i])
                << "flags " << t.flags << " rot " << t.rotation << " skew " << t.skewX;
            EXPECT_EQ((POINT{path[i].x, path[i].y}), start[i])
                << "flags " << t.flags << " rot " << t.rotation;
        }
    }
    // Other angles are exact to the unit that rounding allows.
    ObjectTransform t = Make(0, 333);
    std::vector<POINT> pts = start;
    ApplyTransformToPoints(pts, &t, centre);
    UndoTransformOnPoints(pts, &t, centre);
    for (size_t i = 0; i < start.size(); ++i) {
        EXPECT_LE(std::abs(pts[i].x - start[i].x), 1);
        EXPECT_LE(std::abs(pts[i].y - start[i].y), 1);
    }
}

TEST(Transform, NullIdentityAndBounds) {
    POINT p{3, 4};
    EXPECT_EQ(ApplyTransformToPoints(std::span(&p, 1), nullptr, {0, 0}), 0);
    ObjectTransform id;
    // The result tells whether a record was given, not whether a point moved.
    EXPECT_EQ(ApplyTransformToPoints(std::span(&p, 1), &id, {0, 0}), 1);
    EXPECT_EQ(p, (POINT{3, 4}));

    ObjectTransform quarter = Make(0, 900);
    RECT out{};
    // The centre is (50, 25). A quarter turn exchanges the half sizes 50 and 25, so x runs from 50
    // - 25 to 50 + 25 and y from 25 - 50 to 25 + 50.
    EXPECT_EQ(TransformRectBoundsAboutCentre({0, 0, 100, 50}, out, &quarter), 1);
    EXPECT_EQ(out, (RECT{25, -25, 75, 75}));
    RECT untouched{1, 2, 3, 4};
    // Without a record the output rectangle is not written.
    EXPECT_EQ(TransformRectBounds({0, 0, 10, 10}, untouched, nullptr, {0, 0}), 0);
    EXPECT_EQ(untouched, (RECT{1, 2, 3, 4}));

    // Box centres: forward rounds the midpoint up, the inverse does not.
    ObjectTransform flip = Make(kFlipHorizontal, 0);
    std::vector<PathPoint> path = {{0, 0, 2}, {3, 0, 2}};
    ApplyTransformToPathPointsBoxCentred(path, &flip);  // centre x 2
    EXPECT_EQ(path[0].x, 4);
    EXPECT_EQ(path[1].x, 1);
    // Rounding up here too would give centre 3 and return the points as 2 and 5, so the two
    // roundings must stay different.
    UndoTransformOnPathPoints(path, &flip);  // centre x (1 + 4) / 2 = 2
    EXPECT_EQ(path[0].x, 0);
    EXPECT_EQ(path[1].x, 3);

    PointRunSet set;
    set.runs.push_back({{{1, 1}, {2, 2}}, false});
    set.runs.push_back({{{5, 0}}, true});
    EXPECT_EQ(ApplyTransformToPolyPolygon(set, &flip, {0, 0}), 1);
    EXPECT_EQ(set.runs[1].points[0], (POINT{-5, 0}));
    PointRunSet empty;
    EXPECT_EQ(ApplyTransformToPolyPolygon(empty, &flip, {0, 0}), 1);
}

}  // namespace
}  // namespace geometry
