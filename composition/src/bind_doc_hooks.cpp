// The document model's geometry services: the paper table of the geometry math, and object move and
// resize.
#include <optional>

#include "composition/src/binders.h"
#include "docmodel/doc_hooks.h"
#include "geometry/objectgeometry.h"
#include "geometry/objectmove.h"
#include "geometry/paper.h"

namespace composition::detail {
namespace {

// What was there before, given back on unbinding.
struct Saved {
    decltype(docmodel::DocHooks::paperSize) paperSize;
    decltype(docmodel::DocHooks::moveResizeObject) moveResizeObject;
};
std::optional<Saved> g_saved;

bool PaperSize(int code, int orientation, int32_t& width, int32_t& height) {
    SIZE size{width, height};
    if (!geometry::GetPaperSize(code, orientation, size)) return false;
    width = size.cx;
    height = size.cy;
    return true;
}

// Each edge of the stored frame moves by its change; the object is resized in proportion from it.
void MoveResizeObject(docmodel::ObjectRecord& obj, const RECT& edgeChange) {
    const RECT frame = obj.frame;
    geometry::ResizeObject(obj, edgeChange, frame);
}

void Bind(const RootOptions&) {
    docmodel::DocHooks& hooks = docmodel::Hooks();
    if (!g_saved) g_saved = Saved{hooks.paperSize, hooks.moveResizeObject};
    hooks.paperSize = PaperSize;
    hooks.moveResizeObject = MoveResizeObject;
}

void Unbind() {
    if (!g_saved) return;
    docmodel::Hooks().paperSize = g_saved->paperSize;
    docmodel::Hooks().moveResizeObject = g_saved->moveResizeObject;
    g_saved.reset();
}

void Report(std::vector<SeamState>& out) {
    const docmodel::DocHooks& hooks = docmodel::Hooks();
    out.push_back({"docmodel.paperSize", BoundTo(hooks.paperSize, &PaperSize)});
    out.push_back({"docmodel.moveResizeObject", BoundTo(hooks.moveResizeObject, &MoveResizeObject)});
}

}  // namespace

Binder DocHooksBinder() {
    return {"docmodel hooks", Bind, Unbind, Report};
}

}  // namespace composition::detail
