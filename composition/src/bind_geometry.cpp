// Object geometry reaches the preset-shape catalogue through its seams.
#include "composition/src/binders.h"
#include "geometry/objectgeometry.h"

namespace composition::detail {
namespace {

void Bind(const RootOptions&) {
    const geometry::ObjectGeometrySeams presets = geometry::PresetShapeSeams();
    geometry::GeometrySeams().createShapeObject = presets.createShapeObject;
    geometry::GeometrySeams().normalizePresetShapeFlip = presets.normalizePresetShapeFlip;
}

void Report(std::vector<SeamState>& out) {
    const auto& seams = geometry::GeometrySeams();
    out.push_back({"geometry.createShapeObject", bool(seams.createShapeObject)});
    out.push_back({"geometry.normalizePresetShapeFlip", bool(seams.normalizePresetShapeFlip)});
}

}  // namespace

Binder GeometryBinder() {
    return {"geometry", Bind, nullptr, Report};
}

}  // namespace composition::detail
