#pragma once
// Which objects of the current page lie under a point. Coordinates are document units; tolerances
// are device pixels converted at the drawing base's zoom.
#include <cstdint>
#include <vector>

#include "docmodel/fwd.h"
#include "docmodel/velmar_doc.h"
#include "types/wintypes.h"

namespace geometry {

class CVelmarDraw;

enum ObjectHitFlag : uint32_t {
    kHitOutline = 0x0001,     // within tolerance of an outline, line or border
    kHitInterior = 0x0010,    // inside a closed outline or a rectangle area
    kHitBoundsOnly = 0x0100,  // answer after the outer-bounds test
    kHitTopmostOnly = 0x1000,
    kHitNearBounds = 0x4000,  // only the outer bounds, with a 5-pixel tolerance
};

// Non-zero when the point hits the object. An object without a fill is hit inside its text area.
int HitTestObject(docmodel::CVelmarDoc& doc, const CVelmarDraw& draw, docmodel::ObjectRecord& obj, POINT p,
                  uint32_t flags);
// The pickable objects under the point, bottom-most first, at most max. With kHitTopmostOnly only the
// topmost that really hits (0 or 1).
int FindObjectsAt(docmodel::CVelmarDoc& doc, const CVelmarDraw& draw, POINT p,
                  std::vector<docmodel::ObjectRecord*>& out, uint32_t flags, int max);
// The topmost member of a group under the point (nested groups answer with their own member); null
// when nothing is hit or the object is no group.
docmodel::ObjectRecord* HitTestGroup(docmodel::CVelmarDoc& doc, const CVelmarDraw& draw,
                                     docmodel::ObjectRecord* group, POINT p, uint32_t flags);
// The object's text area as a quadrilateral in document units, turned by the object's rotation about
// its centre; false when the object carries no text.
bool GetObjectTextQuad(docmodel::ObjectRecord& obj, std::array<POINT, 4>& out);

}  // namespace geometry
