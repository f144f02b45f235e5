// The document model's services: the paper table of the geometry math, object move and resize, and
// today's date from the platform clock.
#include <optional>

#include "composition/src/binders.h"
#include "docmodel/doc_hooks.h"
#include "geometry/objectgeometry.h"
#include "geometry/objectmove.h"
#include "geometry/paper.h"

namespace composition::detail {
namespace {

std::optional<docmodel::DocHooks> g_saved;

bool PaperSize(int code, int orientation, int32_t& width, int32_t& height) {
    SIZE size{width, height};
    if (!geometry::GetPaperSize(code, orientation, size)) return false;
    width = size.cx;
    height = size.cy;
    return true;
}

std::u16string TodayString() {
    const std::string text = geometry::GetTodayString();
    return std::u16string(text.begin(), text.end());
}

// Each edge of the stored frame moves by its change; the object is resized in proportion from it.
void MoveResizeObject(docmodel::ObjectRecord& obj, const RECT& edgeChange) {
    const RECT frame = obj.frame;
    geometry::ResizeObject(obj, edgeChange, frame);
}

void Bind(const RootOptions&) {
    docmodel::DocHooks& hooks = docmodel::Hooks();
    if (!g_saved) g_saved = hooks;
    hooks.paperSize = PaperSize;
    hooks.todayString = TodayString;
    hooks.moveResizeObject = MoveResizeObject;
}

void Unbind() {
    if (g_saved) docmodel::Hooks() = *g_saved;
    g_saved.reset();
}

void Report(std::vector<SeamState>& out) {
    const docmodel::DocHooks& hooks = docmodel::Hooks();
    out.push_back({"docmodel.paperSize", BoundTo(hooks.paperSize, &PaperSize)});
    out.push_back({"docmodel.todayString", BoundTo(hooks.todayString, &TodayString)});
    out.push_back({"docmodel.moveResizeObject", BoundTo(hooks.moveResizeObject, &MoveResizeObject)});
}

}  // namespace

Binder DocHooksBinder() {
    return {"docmodel hooks", Bind, Unbind, Report};
}

}  // namespace composition::detail
