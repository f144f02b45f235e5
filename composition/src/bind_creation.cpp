// Object creation's use of the geometry layer: preset defaults and recomputed geometry.
#include "composition/src/binders.h"
#include "docmodel/object_create.h"
#include "geometry/objectgeometry.h"
#include "geometry/presetshape.h"

namespace composition::detail {

namespace {

void BindCreation(const RootOptions&) {
    docmodel::CreationHooks& hooks = docmodel::Creation();
    hooks.presetDefaults = [](int type, std::array<int32_t, 8>& adjust) {
        geometry::PresetAdjusts block{};
        geometry::GetPresetShapeDefaultAdjusts(type, block);
        adjust = block;
    };
    hooks.updateGeometry = [](docmodel::ObjectRecord& obj) { geometry::UpdateObjectGeometry(obj, true, true); };
}

void UnbindCreation() {
    docmodel::Creation() = {};
}

void ReportCreation(std::vector<SeamState>& out) {
    out.push_back({"docmodel.creation.presetDefaults", static_cast<bool>(docmodel::Creation().presetDefaults)});
    out.push_back({"docmodel.creation.updateGeometry", static_cast<bool>(docmodel::Creation().updateGeometry)});
}

}  // namespace

Binder CreationBinder() {
    return {"creation", &BindCreation, &UnbindCreation, &ReportCreation};
}

}  // namespace composition::detail
