// The native reader's geometry steps: every object read gets its frame and bounds recomputed, tables
// their cell texts placed on their cells and their frame grown to the grid, and the polylines of old
// files their geometry rebuilt from their points.
#include "composition/src/binders.h"
#include "docmodel/context.h"
#include "geometry/objectgeometry.h"

namespace composition::detail {
namespace {

void RecomputeGeometry(docmodel::ObjectRecord& obj) {
    if (obj.kind == 18)
        geometry::UpdateObjectGeometry(obj, true, true);
    else
        geometry::RecalcObjectFrame(obj);
}

void RederivePolyline(docmodel::ObjectRecord& obj) {
    geometry::UpdateObjectGeometry(obj, false, false);
}

void Bind(Engine& engine, const RootOptions&, SavedSlots&) {
    docmodel::NativeReadHooks& hooks = engine.Docs()->native;
    hooks.recomputeGeometry = RecomputeGeometry;
    hooks.rederivePolyline = RederivePolyline;
}

void Report(const Engine& engine, std::vector<SeamState>& out) {
    const docmodel::NativeReadHooks& hooks = engine.Docs()->native;
    out.push_back({"native.recomputeGeometry", BoundTo(hooks.recomputeGeometry, &RecomputeGeometry)});
    out.push_back({"native.rederivePolyline", BoundTo(hooks.rederivePolyline, &RederivePolyline)});
}

}  // namespace

Binder NativeReadBinder() {
    return {"native reader", Bind, Report};
}

}  // namespace composition::detail
