#include "editing/src/tool_states.h"

#include "editing/editing_layer.h"
#include "editing/point_edit.h"

namespace editing {

PointEditor& PointEditorFor(render::CVelmarView& view) {
    ToolTracking& t = Layer(view).tracking();
    if (!t.pointEditor || t.pointView != &view) {
        t.pointEditor = std::make_unique<PointEditor>(view);
        t.pointView = &view;
    }
    return *t.pointEditor;
}

}  // namespace editing
