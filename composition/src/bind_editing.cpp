// The editing layer (its tool state is the engine's document context's): the page view's editing seams,
// the undo recorder, the in-place text host, the editor window's text undo, and the layer's settings
// block filled from the program's settings (bound before).
#include "composition/src/binders.h"
#include "editing/editing_layer.h"
#include "editing/settings.h"
#include "editing/text_host.h"
#include "editing/undo.h"
#include "platform/codepage.h"
#include "platform/services.h"
#include "render/velmar_view.h"
#include "richtext/text_edit_ops.h"
#include "shell/app_environment.h"

namespace composition::detail {

namespace {

editing::EditingSettings FromProgram(const shell::CAppEnvironment& env) {
    const shell::IntSettings& s = env.ints();
    editing::EditingSettings e = editing::Settings();
    if (!env.defaultFontName().empty())
        e.defaultFontFace = platform::ToUtf16(env.defaultFontName(), platform::CodePage::Utf8);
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
    return e;
}

void Bind(Engine&, const RootOptions&, SavedSlots& saved) {
    if (const shell::CAppEnvironment* env = shell::TheEnvironment()) saved.Set(editing::Settings(), FromProgram(*env));
    saved.Set(render::EditingSeams(), editing::MakeViewEditingSeams(platform::Services::Current()));
    saved.Set(editing::RecordUndoHook(), &editing::DiscardUndoBatch);
    saved.Set(editing::TextHostFactory(), &editing::MakeContainerTextHost);
    saved.Set(richtext::UndoSeams(), richtext::TextUndoSeams{&editing::RecordEditorTextStep, &editing::NoEditorTextStep,
                                                             &editing::NoEditorTextStep});
}

void Report(const Engine&, std::vector<SeamState>& out) {
    const render::ViewEditingSeams& e = render::EditingSeams();
    out.push_back({"render.viewEditing", e.drawSelection && e.getSelectionOrigin && e.getSelectionFrame &&
                                             e.hasPendingTool && e.dispatchToolEvent && e.drawObjectOffset &&
                                             e.recalcAndInvalidate && e.revalidateConnector &&
                                             e.refreshSelectionArea && e.buildDrawPath && e.drawHandleMarks});
    out.push_back({"editing.recordUndo", BoundTo(editing::RecordUndoHook(), &editing::DiscardUndoBatch)});
    out.push_back({"editing.textHost", BoundTo(editing::TextHostFactory(), &editing::MakeContainerTextHost)});
    const richtext::TextUndoSeams& u = richtext::UndoSeams();
    out.push_back({"richtext.UndoSeams", BoundTo(u.recordTableCells, &editing::RecordEditorTextStep) &&
                                             BoundTo(u.undoText, &editing::NoEditorTextStep) &&
                                             BoundTo(u.redoText, &editing::NoEditorTextStep)});
}

}  // namespace

Binder EditingBinder() {
    return {"editing", Bind, Report};
}

}  // namespace composition::detail
