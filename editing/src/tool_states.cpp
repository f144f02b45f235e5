/*
 * Makes the layer's point editor on first request and replaces it when the layer has turned to
 * another view, so a returned reference may not be kept across a view change.
 */
#include "editing/src/tool_states.h"

#include "editing/editing_layer.h"
#include "editing/point_edit.h"

namespace editing {

PointEditor& PointEditorFor(EditingLayer& layer) {
    render::CVelmarView& view = layer.view();
    ToolTracking& t = layer.tracking();
    if (!t.pointEditor || t.pointView != &view) {
        t.pointEditor = std::make_unique<PointEditor>(view, layer.settings());
        t.pointView = &view;
    }
    return *t.pointEditor;
}

}  // namespace editing
