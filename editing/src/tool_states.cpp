#include "editing/src/tool_states.h"

#include "editing/point_edit.h"

namespace editing {

ToolTracking& Tracking() {
    static ToolTracking tracking;
    return tracking;
}

void ResetToolTracking() {
    Tracking() = ToolTracking{};
    GlobalPointEditState() = {};
    ResetRotateTool();
    ForgetShapeHandles();
}

void ForgetToolTracking(const render::CVelmarView& view) {
    ToolTracking& t = Tracking();
    t.connector = {};
    t.polyline = {};
    t.stroke.clear();
    t.handleFeedback = {};
    t.classPreview = {};
    t.format = {};
    if (t.pointView == &view) {
        t.pointEditor.reset();
        t.pointView = nullptr;
        GlobalPointEditState() = {};
    }
    ResetRotateTool();
    ForgetShapeHandles();
}

PointEditor& PointEditorFor(render::CVelmarView& view) {
    ToolTracking& t = Tracking();
    if (!t.pointEditor || t.pointView != &view) {
        t.pointEditor = std::make_unique<PointEditor>(view);
        t.pointView = &view;
    }
    return *t.pointEditor;
}

}  // namespace editing
