// The native reader's geometry steps: every object read gets its frame and bounds recomputed, tables
// their cell texts placed on their cells and their frame grown to the grid, and the polylines of old
// files their geometry rebuilt from their points.
#include <optional>

#include "composition/src/binders.h"
#include "docmodel/native_reader.h"
#include "geometry/objectgeometry.h"

namespace composition::detail {
namespace {

// What was there before, given back on unbinding.
struct Saved {
    decltype(docmodel::NativeReadHooks::recomputeGeometry) recomputeGeometry;
    decltype(docmodel::NativeReadHooks::rederivePolyline) rederivePolyline;
};
std::optional<Saved> g_saved;

void RecomputeGeometry(docmodel::ObjectRecord& obj) {
    if (obj.kind == 18)
        geometry::UpdateObjectGeometry(obj, true, true);
    else
        geometry::RecalcObjectFrame(obj);
}

void RederivePolyline(docmodel::ObjectRecord& obj) {
    geometry::UpdateObjectGeometry(obj, false, false);
}

void Bind(const RootOptions&) {
    docmodel::NativeReadHooks& hooks = docmodel::NativeHooks();
    if (!g_saved) g_saved = Saved{hooks.recomputeGeometry, hooks.rederivePolyline};
    hooks.recomputeGeometry = RecomputeGeometry;
    hooks.rederivePolyline = RederivePolyline;
}

void Unbind() {
    if (!g_saved) return;
    docmodel::NativeHooks().recomputeGeometry = g_saved->recomputeGeometry;
    docmodel::NativeHooks().rederivePolyline = g_saved->rederivePolyline;
    g_saved.reset();
}

void Report(std::vector<SeamState>& out) {
    const docmodel::NativeReadHooks& hooks = docmodel::NativeHooks();
    out.push_back({"native.recomputeGeometry", BoundTo(hooks.recomputeGeometry, &RecomputeGeometry)});
    out.push_back({"native.rederivePolyline", BoundTo(hooks.rederivePolyline, &RederivePolyline)});
}

}  // namespace

Binder NativeReadBinder() {
    return {"native reader", Bind, Unbind, Report};
}

}  // namespace composition::detail
