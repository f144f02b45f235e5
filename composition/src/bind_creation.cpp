// Object creation's use of the geometry layer: preset defaults and recomputed geometry.
#include "composition/src/binders.h"
#include "docmodel/object_create.h"
#include "geometry/objectgeometry.h"
#include "geometry/presetshape.h"

namespace composition::detail {

namespace {

void PresetDefaults(int type, std::array<int32_t, 8>& adjust) {
    geometry::PresetAdjusts block{};
    geometry::GetPresetShapeDefaultAdjusts(type, block);
    adjust = block;
}

void UpdateGeometry(docmodel::ObjectRecord& obj) {
    geometry::UpdateObjectGeometry(obj, true, true);
}

void Bind(Engine&, const RootOptions&, SavedSlots& saved) {
    docmodel::CreationHooks& hooks = docmodel::Creation();
    saved.Set(hooks.presetDefaults, PresetDefaults);
    saved.Set(hooks.updateGeometry, UpdateGeometry);
}

void Report(const Engine&, std::vector<SeamState>& out) {
    out.push_back({"docmodel.creation.presetDefaults", BoundTo(docmodel::Creation().presetDefaults, &PresetDefaults)});
    out.push_back({"docmodel.creation.updateGeometry", BoundTo(docmodel::Creation().updateGeometry, &UpdateGeometry)});
}

}  // namespace

Binder CreationBinder() {
    return {"creation", Bind, Report};
}

}  // namespace composition::detail
