/*
 * Edits an object's flip, skew and rotation settings as one optional record, and moves points by
 * such a record or back again. Angles are in tenths of a degree. Edits leave the record empty once
 * it has no effect and holds no shadow. The point functions share template helpers that change
 * integer coordinates in place: Forward does flips and skews, then rotates, and Inverse walks the
 * same steps backwards with negated angles. Undoing therefore needs the same centre and the same
 * skew order as the forward call.
 */
#include "geometry/transform.h"

#include <algorithm>
#include <cmath>

#include "geometry/geomath.h"
#include "geometry/numeric.h"

namespace geometry {
namespace {

// Rotations added together stay within -3599..3599; C++'s remainder keeps the sign, which is the
// single add-or-subtract of a turn for every sum below two turns.
int16_t WrapRotation(int64_t r) {
    return static_cast<int16_t>(r % 3600);
}

int16_t ClampSkew(int64_t s) {
    return static_cast<int16_t>(std::clamp<int64_t>(s, -kMaxSkew, kMaxSkew));
}

// The record must hold a value on entry. A neutral transform survives only while it carries a
// shadow; otherwise the record is emptied and the result is null, so pointers kept from earlier
// calls are then no longer valid.
ObjectTransform* KeepOrDrop(std::optional<ObjectTransform>& record) {
    if (!HasTransform(*record) && !record->shadow) record.reset();
    return record ? &*record : nullptr;
}

template <typename P>
void Rotate(std::span<P> points, int angle, POINT c) {
    if (angle == 0) return;
    // Positive angles turn counterclockwise where y grows downwards: at 900 the offset (10, 0)
    // becomes (0, -10).
    const double r = angle * kTenthsToRadians, s = std::sin(r), co = std::cos(r);
    for (P& p : points) {
        // Both offsets are taken before either coordinate is written, because the new y still
        // needs the old x.
        const double dx = double(p.x) - c.x, dy = double(p.y) - c.y;
        p.x = ClampToInt(c.x + int64_t{RoundToInt(dx * co + dy * s)});
        p.y = ClampToInt(c.y + int64_t{RoundToInt(dy * co - dx * s)});
    }
}

// The range is symmetric, so a skew that Forward skips as too steep is skipped by Inverse as well.
bool SkewApplies(int angle) {
    return angle != 0 && angle >= -kSkewApplyLimit && angle <= kSkewApplyLimit;
}

// The sign is put back after the tangent, so opposite angles give exactly opposite factors, as
// undoing a skew requires.
double SkewFactor(int angle) {
    const double t = std::tan(std::abs(angle) * kTenthsToRadians);
    return angle < 0 ? -t : t;
}

template <typename P>
void SkewX(std::span<P> points, int angle, int32_t cy) {
    if (!SkewApplies(angle)) return;
    const double t = SkewFactor(angle);
    // With a positive angle, points above cy move right: at 450, a point 10 units above moves by
    // 10. y is left alone, so the same shift can be worked out again when undoing.
    for (P& p : points) p.x = ClampToInt(p.x + int64_t{RoundToInt(t * (double(cy) - p.y))});
}

template <typename P>
void SkewY(std::span<P> points, int angle, int32_t cx) {
    if (!SkewApplies(angle)) return;
    const double t = SkewFactor(angle);
    for (P& p : points) p.y = ClampToInt(p.y + int64_t{RoundToInt(t * (double(cx) - p.x))});
}

template <typename P>
void MirrorX(std::span<P> points, int32_t cx) {
    // Twice the centre can pass 32 bits, hence the wide type; x = 3 about cx = 10 gives 17.
    for (P& p : points) p.x = ClampToInt(2 * int64_t{cx} - p.x);
}

template <typename P>
void MirrorY(std::span<P> points, int32_t cy) {
    for (P& p : points) p.y = ClampToInt(2 * int64_t{cy} - p.y);
}

template <typename P>
void Flips(std::span<P> pts, const ObjectTransform& t, POINT c) {
    if (t.flags & kFlipHorizontal) MirrorX(pts, c.x);
    if (t.flags & kFlipVertical) MirrorY(pts, c.y);
}

template <typename P>
void Forward(std::span<P> pts, const ObjectTransform& t, POINT c, bool skewFirst) {
    // A single mirror reverses the direction of a skew, so the two orders give different shapes.
    // Path points skew first; plain points and polygons flip first.
    if (skewFirst) {
        SkewX(pts, t.skewX, c.y);
        SkewY(pts, t.skewY, c.x);
        Flips(pts, t, c);
    } else {
        Flips(pts, t, c);
        SkewX(pts, t.skewX, c.y);
        SkewY(pts, t.skewY, c.x);
    }
    Rotate(pts, t.rotation, c);
}

// The exact inverse of Forward with the same order flag.
template <typename P>
void Inverse(std::span<P> pts, const ObjectTransform& t, POINT c, bool skewFirst) {
    Rotate(pts, -t.rotation, c);
    auto unflip = [&] {
        if (t.flags & kFlipVertical) MirrorY(pts, c.y);
        if (t.flags & kFlipHorizontal) MirrorX(pts, c.x);
    };
    if (skewFirst) unflip();
    // SkewY goes first because Forward computed its y shift from x values that SkewX had already
    // moved. SkewX in turn needs the restored y.
    SkewY(pts, -t.skewY, c.x);
    SkewX(pts, -t.skewX, c.y);
    if (!skewFirst) unflip();
}

// Tells whether a record was given, not whether points moved: a neutral record still yields 1.
int Status(const ObjectTransform* t) {
    return t ? 1 : 0;
}

// With round = 1 an odd positive sum goes up instead of down: edges 0 and 5 give 3 rather than 2.
POINT Centre(const RECT& r, int round) {
    return {static_cast<int32_t>((int64_t{r.left} + r.right + round) / 2),
            static_cast<int32_t>((int64_t{r.top} + r.bottom + round) / 2)};
}

}  // namespace

bool HasTransform(const ObjectTransform& t) {
    return (t.flags & (kFlipHorizontal | kFlipVertical)) || t.rotation || t.skewX || t.skewY;
}

// Computes a minus b, with a missing record counting as no transform. The shadow is not carried
// over.
ObjectTransform DiffTransforms(const ObjectTransform* a, const ObjectTransform* b) {
    ObjectTransform out;
    if (a && b) {
        out.flags = static_cast<uint16_t>((a->flags ^ b->flags) & (kFlipHorizontal | kFlipVertical));
        // The difference is not wrapped to one turn; 3500 minus -3500 gives 7000, which still fits
        // the 16-bit field.
        out.rotation = static_cast<int16_t>(a->rotation - b->rotation);
        out.skewX = static_cast<int16_t>(a->skewX - b->skewX);
        out.skewY = static_cast<int16_t>(a->skewY - b->skewY);
    } else if (a) {
        out.flags = a->flags;
        out.rotation = a->rotation;
        out.skewX = a->skewX;
        out.skewY = a->skewY;
    } else if (b) {
        out.flags = b->flags;
        out.rotation = static_cast<int16_t>(-b->rotation);
        out.skewX = static_cast<int16_t>(-b->skewX);
        out.skewY = static_cast<int16_t>(-b->skewY);
    }
    return out;
}

ObjectTransform* ApplyTransformStep(std::optional<ObjectTransform>& record, int kind, int value,
                                    bool absolute) {
    if (!record) record.emplace();
    ObjectTransform& t = *record;
    switch (kind) {
        case kStepRotate:
            t.rotation = WrapRotation(absolute ? value : int64_t{value} + t.rotation);
            break;
        case kStepSkewX:
            t.skewX = ClampSkew(absolute ? value : int64_t{value} + t.skewX);
            break;
        case kStepSkewY:
            t.skewY = ClampSkew(absolute ? value : int64_t{value} + t.skewY);
            break;
        case kStepFlipHorizontal:
        case kStepFlipVertical:
            // The flip kinds double as flag bits, so repeating a step cancels it; value and
            // absolute play no part. A rotation of 300 then becomes 3300, the same direction as
            // -300.
            t.flags ^= static_cast<uint16_t>(kind);
            // A mirror reverses the turning sense; the result is wrapped like any other rotation.
            if (t.rotation != 0) t.rotation = WrapRotation(3600 - int64_t{t.rotation});
            break;
        default:
            break;
    }
    return KeepOrDrop(record);
}

ObjectTransform* ComposeTransform(std::optional<ObjectTransform>& record, const ObjectTransform& t,
                                  bool reset) {
    if (!record) record.emplace();
    ObjectTransform& r = *record;
    // Only the geometric settings are cleared; a shadow in the record stays and keeps it alive in
    // KeepOrDrop.
    if (reset) r.flags = 0, r.rotation = 0, r.skewX = 0, r.skewY = 0;
    r.flags ^= t.flags;
    r.rotation = WrapRotation(int64_t{r.rotation} + t.rotation);
    r.skewX = ClampSkew(int64_t{r.skewX} + t.skewX);
    r.skewY = ClampSkew(int64_t{r.skewY} + t.skewY);
    return KeepOrDrop(record);
}

void RotatePathPoints(std::span<PathPoint> p, int angle, POINT c) {
    Rotate(p, angle, c);
}
void RotatePointsAbout(std::span<POINT> p, int angle, POINT c) {
    Rotate(p, angle, c);
}
void SkewPathPointsX(std::span<PathPoint> p, int angle, int32_t cy) {
    SkewX(p, angle, cy);
}
void SkewPointsX(std::span<POINT> p, int angle, int32_t cy) {
    SkewX(p, angle, cy);
}
void SkewPathPointsY(std::span<PathPoint> p, int angle, int32_t cx) {
    SkewY(p, angle, cx);
}
void SkewPointsY(std::span<POINT> p, int angle, int32_t cx) {
    SkewY(p, angle, cx);
}
void MirrorPathPointsX(std::span<PathPoint> p, int32_t cx) {
    MirrorX(p, cx);
}
void MirrorPointsX(std::span<POINT> p, int32_t cx) {
    MirrorX(p, cx);
}
void MirrorPathPointsY(std::span<PathPoint> p, int32_t cy) {
    MirrorY(p, cy);
}
void MirrorPointsY(std::span<POINT> p, int32_t cy) {
    MirrorY(p, cy);
}

int ApplyTransformToPathPoints(std::span<PathPoint> points, const ObjectTransform* t, POINT centre) {
    if (HasTransform(t)) Forward(points, *t, centre, true);
    return Status(t);
}

int ApplyTransformToPathPointsBoxCentred(std::span<PathPoint> points, const ObjectTransform* t) {
    return ApplyTransformToPathPoints(points, t, Centre(GetPathBounds(points), 1));
}

int UndoTransformOnPathPoints(std::span<PathPoint> points, const ObjectTransform* t) {
    // The centre comes from the points as passed in, already transformed. It matches the forward
    // centre only if the transform left the middle of the bounding box in place; otherwise call
    // the variant that takes a centre.
    return UndoTransformOnPathPointsAbout(points, t, Centre(GetPathBounds(points), 0));
}

int UndoTransformOnPathPointsAbout(std::span<PathPoint> points, const ObjectTransform* t, POINT centre) {
    if (HasTransform(t)) Inverse(points, *t, centre, true);
    return Status(t);
}

int ApplyTransformToPoints(std::span<POINT> points, const ObjectTransform* t, POINT centre) {
    if (HasTransform(t)) Forward(points, *t, centre, false);
    return Status(t);
}

int UndoTransformOnPoints(std::span<POINT> points, const ObjectTransform* t, POINT centre) {
    if (HasTransform(t)) Inverse(points, *t, centre, false);
    return Status(t);
}

int ApplyTransformToPolyPolygon(PointRunSet& set, const ObjectTransform* t, POINT centre) {
    // All runs share one centre, so they keep their places relative to each other.
    if (HasTransform(t))
        for (PointRun& run : set.runs) Forward(std::span<POINT>(run.points), *t, centre, false);
    return Status(t);
}

int TransformRectBounds(const RECT& in, RECT& out, const ObjectTransform* t, POINT centre) {
    // The corners are copied before out is written, so in and out may be the same rectangle.
    // Without a record, out is left untouched.
    PathPoint corners[4] = {
        {in.left, in.top, 0}, {in.right, in.top, 0}, {in.right, in.bottom, 0}, {in.left, in.bottom, 0}};
    int status = ApplyTransformToPathPoints(corners, t, centre);
    if (status) out = GetPathBounds(corners);
    return status;
}

int TransformRectBoundsAboutCentre(const RECT& in, RECT& out, const ObjectTransform* t) {
    return TransformRectBounds(in, out, t, Centre(in, 0));
}

}  // namespace geometry
