// Object creation's use of the geometry layer: preset defaults and recomputed geometry.
#include "composition/src/binders.h"
#include "docmodel/context.h"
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

void Bind(Engine& engine, const RootOptions&, SavedSlots&) {
    docmodel::CreationHooks& hooks = engine.Docs()->creation;
    hooks.presetDefaults = PresetDefaults;
    hooks.updateGeometry = UpdateGeometry;
}

void Report(const Engine& engine, std::vector<SeamState>& out) {
    const docmodel::CreationHooks& hooks = engine.Docs()->creation;
    out.push_back({"docmodel.creation.presetDefaults", BoundTo(hooks.presetDefaults, &PresetDefaults)});
    out.push_back({"docmodel.creation.updateGeometry", BoundTo(hooks.updateGeometry, &UpdateGeometry)});
}

}  // namespace

Binder CreationBinder() {
    return {"creation", Bind, Report};
}

}  // namespace composition::detail
