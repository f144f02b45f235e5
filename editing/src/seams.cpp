// The page view's editing seams over the layers of its views.
#include "docmodel/context.h"
#include "docmodel/default_properties.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/src/connector_ops.h"
#include "geometry/objectgeometry.h"
#include "render/object_drawing.h"

using render::KPainter;

namespace editing {

render::ViewEditingSeams MakeViewEditingSeams(platform::Services& services,
                                              std::shared_ptr<EditingContext> context) {
    // The context is made once and captured by value in the lambdas, so the views served by these
    // seams share it and it lives as long as they do. The services are captured by reference and
    // must outlive the seams.
    if (!context) context = std::make_shared<EditingContext>();
    render::ViewEditingSeams s;
    // Drawing only looks for an existing layer, which is why this lambda needs neither services
    // nor context. A view without one draws no selection.
    s.drawSelection = [](render::CVelmarView& view, KPainter& painter) {
        if (EditingLayer* layer = FindLayer(view)) layer->DrawSelection(painter);
    };
    s.getSelectionOrigin = [&services, context](render::CVelmarView& view, RECT& out) {
        return Layer(view, services, context).GetSelectionOrigin(out) > 0;
    };
    s.getSelectionFrame = [&services, context](render::CVelmarView& view, RECT& out) {
        EditingLayer& layer = Layer(view, services, context);
        // With nothing selected the caller's rectangle is left untouched, so it may be read only
        // after a true result.
        if (layer.selectionCount() == 0) return false;
        out = layer.selectionFrameDoc();
        return true;
    };
    // A pending action of the tool state (none in this system: its key never leaves kNoAction).
    s.hasPendingTool = [](render::CVelmarView& view) {
        // A view without a document reports no pending tool.
        const docmodel::CVelmarDoc* doc = view.document();
        return doc && doc->context().tools.actionKey != docmodel::kNoAction;
    };
    s.dispatchToolEvent = [&services, context](render::CVelmarView& view, int event) {
        Layer(view, services, context).DispatchToolEvent(static_cast<uint32_t>(event), 0, nullptr);
    };
    // This goes straight to the renderer, without the view's layer; the object is drawn displaced
    // by delta and its own coordinates are not changed.
    s.drawObjectOffset = [](render::CVelmarView&, KPainter& painter, docmodel::ObjectRecord& object,
                            render::DrawContext& ctx, POINT delta) {
        render::DrawObject(painter, &object, ctx, delta.x, delta.y);
    };
    s.recalcAndInvalidate = [&services, context](render::CVelmarView& view, docmodel::ObjectRecord& object,
                                        int withHandles) {
        Layer(view, services, context).RecalcAndInvalidate(object, withHandles != 0);
    };
    s.revalidateConnector = [&services, context](render::CVelmarView& view, docmodel::ObjectRecord& connector) {
        RevalidateConnector(Layer(view, services, context), connector);
    };
    s.refreshSelectionArea = [&services, context](render::CVelmarView& view, const RECT& rect) {
        Layer(view, services, context).MoveSelectionTo(rect);
    };
    s.buildDrawPath = [&services, context](render::CVelmarView& view, docmodel::ObjectRecord& object,
                                  std::vector<POINT>& out) {
        HandleRecord handles;
        const int n = Layer(view, services, context).BuildDrawPath(object, handles);
        // The old contents are dropped even when no path comes back, so a count of zero or less
        // leaves the vector empty. The points are copied because the handle record is local to
        // this call.
        out.clear();
        for (int i = 0; i < n; ++i) out.push_back({handles.points[i].x, handles.points[i].y});
        return n;
    };
    s.drawHandleMarks = [&services, context](render::CVelmarView& view, KPainter& painter,
                                    docmodel::ObjectRecord& object) {
        Layer(view, services, context).DrawObjectMarks(painter, object);
    };
    return s;
}

}  // namespace editing
