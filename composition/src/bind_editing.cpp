// The editing layer: the tool state made at start and freed at exit, the page view's editing seams,
// the undo recorder and the in-place text host.
#include "composition/src/binders.h"
#include "docmodel/default_properties.h"
#include "editing/editing_layer.h"
#include "editing/text_host.h"
#include "editing/undo.h"
#include "render/velmar_view.h"

namespace composition::detail {

namespace {

void BindEditing(const RootOptions&) {
    docmodel::MakeToolState();
    render::EditingSeams() = editing::MakeViewEditingSeams();
    editing::RecordUndoHook() = &editing::DiscardUndoBatch;
    editing::TextHostFactory() = &editing::MakeObjectTextHost;
}

void UnbindEditing() {
    editing::TextHostFactory() = nullptr;
    editing::RecordUndoHook() = nullptr;
    render::EditingSeams() = {};
    docmodel::FreeToolState();
}

void ReportEditing(std::vector<SeamState>& out) {
    const render::ViewEditingSeams& e = render::EditingSeams();
    out.push_back({"docmodel.toolState", docmodel::ToolStateMade()});
    out.push_back({"render.viewEditing", e.drawSelection && e.getSelectionOrigin && e.getSelectionFrame &&
                                             e.hasPendingTool && e.dispatchToolEvent && e.drawObjectOffset &&
                                             e.recalcAndInvalidate && e.revalidateConnector &&
                                             e.refreshSelectionArea && e.buildDrawPath && e.drawHandleMarks});
    out.push_back({"editing.recordUndo", BoundTo(editing::RecordUndoHook(), &editing::DiscardUndoBatch)});
    out.push_back({"editing.textHost", BoundTo(editing::TextHostFactory(), &editing::MakeObjectTextHost)});
}

}  // namespace

extern const Binder kEditingBinder{"editing", &BindEditing, &UnbindEditing, &ReportEditing};

}  // namespace composition::detail
