/*
 * Rotates, flips and resets drawing objects by changing their transform record and, when the pivot
 * is not the object's centre, by moving them as well. TransformObject makes one step,
 * ApplyObjectTransform replays a record as such steps, and SetObjectTransform composes a whole
 * record at once. Groups and arrays can pass a step on to what they contain or take it on their
 * own record. The step functions answer 0 for not applicable, 1 for changed and 2 when nothing
 * changed.
 */
#include "geometry/objecttransform.h"

#include "geometry/geomath.h"
#include "geometry/numeric.h"
#include "geometry/velmardraw.h"

namespace geometry {
namespace {

// The values are compared directly with what Kind() returns, so they must stay equal to the
// objects' kind numbers.
enum Kind : int {
    kLine = 1,
    kRectangle = 2,
    kEllipse = 3,
    kPie = 4,
    kPath = 6,
    kPolygon = 7,
    kGroup = 10,
    kArray = 12,
    kDimensionLine = 16,
    kActionButton = 20,
    kPresetShape = 24,
};

// Groups and arrays are left out on purpose of this list: callers name them separately, because a
// step may go to their contents instead.
bool TransformsDirectly(int kind) {
    switch (kind) {
        case kLine:
        case kRectangle:
        case kEllipse:
        case kPie:
        case kPath:
        case kPolygon:
        case kDimensionLine:
        case kActionButton:
        case kPresetShape:
            return true;
        default:
            return false;
    }
}

// The sum is made in 64 bits, so two large coordinates can't overflow. Halves are cut toward zero:
// -3 and 0 give -1.
POINT Midpoint(const RECT& r) {
    return {static_cast<int32_t>((int64_t{r.left} + r.right) / 2),
            static_cast<int32_t>((int64_t{r.top} + r.bottom) / 2)};
}

void MoveBy(TransformableObject& object, int64_t dx, int64_t dy) {
    if (dx != 0 || dy != 0) object.OffsetObject(ClampToInt(dx), ClampToInt(dy));
}

// Moves the object by the vector v turned through the angle, minus v.
void MoveByRotation(TransformableObject& object, POINT v, int angle) {
    POINT turned = v;
    RotatePoints(std::span(&turned, 1), angle);
    // With v running from the pivot to the object's centre, this shift puts the centre where a
    // turn about the pivot would take it. A half turn of (100, 0) gives (-100, 0), so the object
    // moves by -200.
    MoveBy(object, int64_t{turned.x} - v.x, int64_t{turned.y} - v.y);
}

// Identity without a shadow record frees the record; a shadow keeps it, cleared.
void DropTransform(std::optional<ObjectTransform>& record) {
    if (record && record->shadow) {
        record->flags = 0;
        record->rotation = record->skewX = record->skewY = 0;
    } else {
        record.reset();
    }
}

}  // namespace

int TransformObject(TransformableObject& object, int kind, int value, int options, const POINT* pivot) {
    const int objectKind = object.Kind();
    const bool members = (options & kTransformMembers) != 0;
    if (members && objectKind == kGroup) {
        // One centre serves the whole group, and nested groups receive it too. Turning members
        // about their own centres would pull the group apart.
        const POINT centre = pivot ? *pivot : Midpoint(NormalizeArea(object.GetObjectRectEx()));
        bool changed = false;
        for (TransformableObject* member : object.Members())
            if (member && TransformObject(*member, kind, value, options, &centre) == 1) changed = true;
        object.UpdateObjectGeometry();
        return changed ? 1 : 2;
    }
    if (members && objectKind == kArray) {
        TransformableObject* child = object.ArrayChild();
        if (!child) return 0;
        // The child turns about the middle of its own frame; a pivot given by the caller plays no
        // part in this branch.
        const POINT centre = Midpoint(child->Frame());
        const int result = TransformObject(*child, kind, value, options, &centre);
        if (result == 1) {
            child->UpdateObjectGeometry();
            object.UpdateObjectGeometry();
        }
        return result;
    }
    if (!TransformsDirectly(objectKind) && objectKind != kGroup && objectKind != kArray) return 0;

    // A flip comes with value 0 and still has to move the object, while a relative rotation by 0
    // has nothing to do.
    const bool moves = value != 0 || (options & kTransformAbsolute) || kind == kStepFlipHorizontal ||
                       kind == kStepFlipVertical;
    if (moves && pivot) {
        const POINT c = Midpoint(NormalizeArea(object.GetObjectRectEx()));
        if (c != *pivot) {
            if (kind == kStepRotate)
                MoveByRotation(object,
                               {ClampToInt(int64_t{c.x} - pivot->x), ClampToInt(int64_t{c.y} - pivot->y)},
                               value);
            else if (kind == kStepFlipHorizontal)
                MoveBy(object, 2 * (int64_t{pivot->x} - c.x), 0);
            else if (kind == kStepFlipVertical)
                MoveBy(object, 0, 2 * (int64_t{pivot->y} - c.y));
        }
    }
    ApplyTransformStep(object.Transform(), kind, value, (options & kTransformAbsolute) != 0);
    object.UpdateObjectGeometry();
    return 1;
}

int ApplyObjectTransform(TransformableObject& object, const ObjectTransform* record, int options,
                         const POINT* pivot) {
    if (!record) return 0;
    // The record may be the object's own, which the steps replace: work from a copy of its fields.
    const uint16_t flags = record->flags;
    const int rotation = record->rotation;
    // Fixed before the first step, because the steps may move the object and they have to share
    // one pivot.
    const POINT centre = pivot ? *pivot : object.GetObjectCenter();
    bool changed = false;
    // Flips come before the rotation, since the two don't commute: turning first would give
    // another picture.
    if ((flags & kFlipHorizontal) && TransformObject(object, kStepFlipHorizontal, 0, options, &centre) == 1)
        changed = true;
    if ((flags & kFlipVertical) && TransformObject(object, kStepFlipVertical, 0, options, &centre) == 1)
        changed = true;
    if (rotation != 0 && TransformObject(object, kStepRotate, rotation, options, &centre) == 1)
        changed = true;
    return changed ? 1 : 2;
}

// Using the model's centre as the pivot makes the object swing round the model as if it were
// attached to it.
int TransformObjectLike(TransformableObject& object, TransformableObject& model) {
    const POINT centre = model.GetObjectCenter();
    return ApplyObjectTransform(object, Get(model.Transform()), 0, &centre);
}

int SetObjectTransform(TransformableObject& object, const ObjectTransform& t, POINT pivot, bool absolute,
                       const CVelmarDraw& draw) {
    const int kind = object.Kind();
    if (!TransformsDirectly(kind) && kind != kGroup && kind != kArray) return 0;
    auto& record = object.Transform();
    // An identity transform drops the record and leaves the position alone; the answer is 1 even
    // when there was no record.
    if (!HasTransform(t)) {
        DropTransform(record);
        return 1;
    }
    const int current = record ? record->rotation : 0;
    const POINT c = object.GetObjectCenter();
    const POINT v{ClampToInt(int64_t{c.x} - pivot.x), ClampToInt(int64_t{c.y} - pivot.y)};
    // Nothing is moved when the pivot and the centre fall together on the device. An absolute
    // angle moves the object just by the difference: from 30 to 90 it is a turn by 60. The old
    // angle must therefore be read before ComposeTransform replaces it.
    if (draw.DocToDevice(v.x) != 0 || draw.DocToDevice(v.y) != 0)
        MoveByRotation(object, v, absolute ? t.rotation - current : t.rotation);
    ComposeTransform(record, t, absolute);
    return 1;
}

// A record with a shadow survives in cleared form, so a second call still finds it and returns 1
// again.
int ClearObjectTransform(TransformableObject& object) {
    auto& record = object.Transform();
    if (!record) return 0;
    DropTransform(record);
    object.UpdateObjectGeometry();
    return 1;
}

}  // namespace geometry
