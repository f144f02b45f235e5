// Object geometry's way to the preset shapes: the drawing object of a shape and its folded flips.
#include "geometry/objectgeometry.h"
#include "geometry/presethandles.h"
#include "geometry/presetshape.h"

namespace geometry {

docmodel::ObjectPtr CreatePresetShapeObject(const ObjectRecord& shape, bool noText) {
    return CVelmarBasicShape::CreateShapeObject(&shape, noText);
}

void FoldPresetShapeFlip(ObjectRecord& shape, RECT& bounds) {
    auto* preset = shape.as<docmodel::PresetData>();
    if (!preset) return;
    PresetShapeRecord rec;
    rec.kind = shape.kind;
    rec.type = preset->shapeType;
    rec.x1 = preset->shapeRect.left;
    rec.y1 = preset->shapeRect.top;
    rec.x2 = preset->shapeRect.right;
    rec.y2 = preset->shapeRect.bottom;
    rec.adjust = preset->adjust;
    rec.transform = shape.transform;
    NormalizePresetShapeFlip(&rec, bounds);
    preset->shapeRect = {rec.x1, rec.y1, rec.x2, rec.y2};
    preset->adjust = rec.adjust;
    shape.transform = rec.transform;
}

}  // namespace geometry
