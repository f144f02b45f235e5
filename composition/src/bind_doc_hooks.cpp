// The document model's geometry services: the paper table of the geometry math, and object move and
// resize.
#include "composition/src/binders.h"
#include "docmodel/context.h"
#include "geometry/objectgeometry.h"
#include "geometry/objectmove.h"
#include "geometry/paper.h"

namespace composition::detail {
namespace {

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

void Bind(Engine& engine, const RootOptions&, SavedSlots&) {
    docmodel::DocHooks& hooks = engine.Docs()->hooks;
    hooks.paperSize = PaperSize;
    hooks.moveResizeObject = MoveResizeObject;
}

void Report(const Engine& engine, std::vector<SeamState>& out) {
    const docmodel::DocHooks& hooks = engine.Docs()->hooks;
    out.push_back({"docmodel.paperSize", BoundTo(hooks.paperSize, &PaperSize)});
    out.push_back({"docmodel.moveResizeObject", BoundTo(hooks.moveResizeObject, &MoveResizeObject)});
}

}  // namespace

Binder DocHooksBinder() {
    return {"docmodel hooks", Bind, Report};
}

}  // namespace composition::detail
