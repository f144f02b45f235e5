#pragma once
// Object transforms: flips, rotation and skew in tenths of a degree, applied to point lists about a
// centre and undone again when edited points return to the object's own space.
#include <cstdint>
#include <optional>
#include <span>

#include "docmodel/records.h"
#include "geometry/pathpoint.h"
#include "types/wintypes.h"

namespace geometry {

// Flip bits, rotation and skews, and the object's shadow record: while a transform holds one it stays
// allocated even when it is the identity.
using ObjectTransform = docmodel::ObjectTransform;

enum TransformFlag : uint16_t {
    kFlipHorizontal = 0x10,
    kFlipVertical = 0x20,
};

// Kinds of one editing step.
enum TransformStep : int {
    kStepRotate = 1,
    kStepSkewX = 2,
    kStepSkewY = 4,
    kStepFlipHorizontal = 16,
    kStepFlipVertical = 32,
};

inline constexpr int kMaxSkew = 850;         // skews are set within -850..850
inline constexpr int kSkewApplyLimit = 899;  // point transforms ignore skews beyond this

bool HasTransform(const ObjectTransform& t);
inline bool HasTransform(const ObjectTransform* t) {
    return t && HasTransform(*t);
}
inline const ObjectTransform* Get(const std::optional<ObjectTransform>& record) {
    return record ? &*record : nullptr;
}

// A relative to B: flags that differ, angles subtracted without wrapping. Only A: A's four fields;
// only B: B inverted; neither: identity.
ObjectTransform DiffTransforms(const ObjectTransform* a, const ObjectTransform* b);

// One editing step on the record (made when absent). The record is dropped when the result is the
// identity and no shadow record keeps it; returns the record or null. Rotations stay within
// -3599..3599, a flip's 3600 - r included; skews are clamped to -850..850.
ObjectTransform* ApplyTransformStep(std::optional<ObjectTransform>& record, int kind, int value,
                                    bool absolute);
// Adds t to the record (after clearing its four fields when reset); dropped for an identity result.
ObjectTransform* ComposeTransform(std::optional<ObjectTransform>& record, const ObjectTransform& t,
                                  bool reset);

// Primitives, in place. Results are rounded to the nearest unit (halves away from zero), so that a
// transform followed by its inverse gives the points back exactly where the steps are exact.
void RotatePathPoints(std::span<PathPoint> points, int angle, POINT centre);
void RotatePointsAbout(std::span<POINT> points, int angle, POINT centre);
inline void RotatePoints(std::span<POINT> points, int angle) {
    RotatePointsAbout(points, angle, {0, 0});
}
void SkewPathPointsX(std::span<PathPoint> points, int angle, int32_t centreY);
void SkewPointsX(std::span<POINT> points, int angle, int32_t centreY);
void SkewPathPointsY(std::span<PathPoint> points, int angle, int32_t centreX);
void SkewPointsY(std::span<POINT> points, int angle, int32_t centreX);
void MirrorPathPointsX(std::span<PathPoint> points, int32_t centreX);
void MirrorPointsX(std::span<POINT> points, int32_t centreX);
void MirrorPathPointsY(std::span<PathPoint> points, int32_t centreY);
void MirrorPointsY(std::span<POINT> points, int32_t centreY);

// Forward and inverse transforms. A null record gives 0; an identity record changes nothing; else 1.
int ApplyTransformToPathPoints(std::span<PathPoint> points, const ObjectTransform* t, POINT centre);
// About the centre ((left + right + 1) / 2, (top + bottom + 1) / 2) of the points' bounds.
int ApplyTransformToPathPointsBoxCentred(std::span<PathPoint> points, const ObjectTransform* t);
// About ((left + right) / 2, (top + bottom) / 2) of the points' bounds.
int UndoTransformOnPathPoints(std::span<PathPoint> points, const ObjectTransform* t);
int UndoTransformOnPathPointsAbout(std::span<PathPoint> points, const ObjectTransform* t, POINT centre);
int ApplyTransformToPoints(std::span<POINT> points, const ObjectTransform* t, POINT centre);
int UndoTransformOnPoints(std::span<POINT> points, const ObjectTransform* t, POINT centre);
int ApplyTransformToPolyPolygon(PointRunSet& set, const ObjectTransform* t, POINT centre);
// The bounding box of the four transformed corners of a two-point rectangle.
int TransformRectBounds(const RECT& in, RECT& out, const ObjectTransform* t, POINT centre);
int TransformRectBoundsAboutCentre(const RECT& in, RECT& out, const ObjectTransform* t);

}  // namespace geometry
