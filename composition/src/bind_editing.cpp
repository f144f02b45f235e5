// The editing layer: the tool state made at start and freed at exit, the page view's editing seams,
// the undo recorder, the in-place text host, the editor window's text undo, and the layer's settings
// block filled from the program's settings (bound before).
#include "composition/src/binders.h"
#include "docmodel/default_properties.h"
#include "editing/editing_layer.h"
#include "editing/settings.h"
#include "editing/text_host.h"
#include "editing/undo.h"
#include "render/velmar_view.h"
#include "richtext/text_edit_ops.h"
#include "shell/app_environment.h"

namespace composition::detail {

namespace {

// The editor's text undo in its least form: each step is recorded as a table-cell batch of the objects
// it covers, over the edited text's rectangle; the recorder finds no step to undo or redo.
void RecordEditorTextStep(richtext::ZTextHostView& view, const std::vector<richtext::ZTextUndoEntry>& entries,
                          const richtext::TextPos&, int) {
    editing::EditingLayer& layer = editing::LayerOfTextHostView(view);
    docmodel::ObjectRecord* edited = layer.textEditObject();
    if (!edited) return;
    RECT rect{};
    layer.GetTextEditRect(rect);
    std::vector<std::pair<docmodel::ObjectRecord*, int32_t>> pairs;
    // A cell's text belongs to its table: the step is the table's.
    for (const richtext::ZTextUndoEntry& e : entries)
        if (e.owner) pairs.emplace_back(edited, e.page);
    if (!pairs.empty()) layer.RecordUndoTableCells(rect, static_cast<int>(pairs.size()), pairs.data());
}

int NoTextStep(richtext::ZTextHostView&) { return 0; }

editing::EditingSettings g_savedSettings;

void FillSettings(const shell::IntSettings& s) {
    editing::EditingSettings& e = editing::Settings();
    e.selectFullEnclosed = s.selectFullEnclosed;
    e.blockConstrain = s.blockConstrain;
    e.gridIntervalX = s.gridIntervalX;
    e.gridIntervalY = s.gridIntervalY;
    e.gridOffsetX = s.gridOffsetX;
    e.gridOffsetY = s.gridOffsetY;
    e.gridSnapMode = s.gridSnapMode;
    e.curveFitError = s.curveFitError;
    e.curveFitLineThreshold = s.curveFitLineThreshold;
    e.curveFitBy = s.curveFitBy;
}

void BindEditing(const RootOptions&) {
    g_savedSettings = editing::Settings();
    if (const shell::CAppEnvironment* env = shell::TheEnvironment()) FillSettings(env->ints());
    docmodel::MakeToolState();
    render::EditingSeams() = editing::MakeViewEditingSeams();
    editing::RecordUndoHook() = &editing::DiscardUndoBatch;
    editing::TextHostFactory() = &editing::MakeContainerTextHost;
    richtext::UndoSeams() = {&RecordEditorTextStep, &NoTextStep, &NoTextStep};
}

void UnbindEditing() {
    richtext::UndoSeams() = {};
    editing::TextHostFactory() = nullptr;
    editing::RecordUndoHook() = nullptr;
    render::EditingSeams() = {};
    docmodel::FreeToolState();
    editing::Settings() = g_savedSettings;
}

void ReportEditing(std::vector<SeamState>& out) {
    const render::ViewEditingSeams& e = render::EditingSeams();
    out.push_back({"docmodel.toolState", docmodel::ToolStateMade()});
    out.push_back({"render.viewEditing", e.drawSelection && e.getSelectionOrigin && e.getSelectionFrame &&
                                             e.hasPendingTool && e.dispatchToolEvent && e.drawObjectOffset &&
                                             e.recalcAndInvalidate && e.revalidateConnector &&
                                             e.refreshSelectionArea && e.buildDrawPath && e.drawHandleMarks});
    out.push_back({"editing.recordUndo", BoundTo(editing::RecordUndoHook(), &editing::DiscardUndoBatch)});
    out.push_back({"editing.textHost", BoundTo(editing::TextHostFactory(), &editing::MakeContainerTextHost)});
    const richtext::TextUndoSeams& u = richtext::UndoSeams();
    out.push_back({"richtext.UndoSeams", BoundTo(u.recordTableCells, &RecordEditorTextStep) &&
                                             BoundTo(u.undoText, &NoTextStep) && BoundTo(u.redoText, &NoTextStep)});
}

}  // namespace

extern const Binder kEditingBinder{"editing", &BindEditing, &UnbindEditing, &ReportEditing};

}  // namespace composition::detail
