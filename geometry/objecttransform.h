#pragma once
// Rotating, skewing and flipping whole drawing objects, also about a pivot other than their own
// centre (groups, arrays, a multi-object selection).
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/transform.h"
#include "types/wintypes.h"

namespace geometry {

class CVelmarDraw;

// What the object transforms need of a drawing object. The document binds it to its object records.
class TransformableObject {
  public:
    virtual ~TransformableObject() = default;
    virtual int Kind() const = 0;
    // The object's rectangle (normalised here before use) and its centre.
    virtual RECT GetObjectRectEx() const = 0;
    virtual POINT GetObjectCenter() const = 0;
    virtual RECT Frame() const = 0;
    virtual std::optional<ObjectTransform>& Transform() = 0;
    virtual void OffsetObject(int32_t dx, int32_t dy) = 0;
    // Recomputes frame, bounds and text area after a change.
    virtual void UpdateObjectGeometry() = 0;
    // A group's members in chain order; empty for other kinds.
    virtual std::vector<TransformableObject*> Members() = 0;
    // An array's child object; null for other kinds.
    virtual TransformableObject* ArrayChild() = 0;
};

enum TransformOption : int {
    kTransformAbsolute = 0x01,  // the value replaces the field instead of adding to it
    kTransformMembers = 0x10,   // groups and arrays transform their members
};

// One step (TransformStep) about the pivot (the object's centre when null). 1 when the object was
// changed, 0 for kinds that cannot be transformed; a group none of whose members changed gives 2.
int TransformObject(TransformableObject& object, int kind, int value, int options, const POINT* pivot);
// The record's flips, then its rotation, as steps (skews are not applied). 0 for a null record, 1
// when a step changed the object, else 2.
int ApplyObjectTransform(TransformableObject& object, const ObjectTransform* record, int options,
                         const POINT* pivot);
int TransformObjectLike(TransformableObject& object, TransformableObject& model);
// Gives the object the transform t (replacing it when absolute, else added), moving the object about
// the pivot when its centre is at least a device pixel away. 0 for kinds without transforms.
int SetObjectTransform(TransformableObject& object, const ObjectTransform& t, POINT pivot, bool absolute,
                       const CVelmarDraw& draw);
// 0 without a record; else the transform is removed (a shadow record stays) and 1 returned.
int ClearObjectTransform(TransformableObject& object);

}  // namespace geometry
