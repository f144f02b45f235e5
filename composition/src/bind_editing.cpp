// The editing layer (its tool state is the engine's document context's): the page view's editing seams,
// the editor window's text undo, and the engine's editing context the layers share: the undo recorder, the
// in-place text host and the settings filled from the program's settings (bound before).
#include "composition/src/binders.h"
#include "editing/context.h"
#include "editing/editing_layer.h"
#include "platform/codepage.h"
#include "platform/services.h"
#include "render/context.h"
#include "render/velmar_view.h"
#include "richtext/context.h"
#include "shell/app_environment.h"
#include "shell/context.h"

namespace composition::detail {

namespace {

editing::EditingSettings FromProgram(const shell::CAppEnvironment& env) {
    const shell::IntSettings& s = env.ints();
    editing::EditingSettings e;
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

void Bind(Engine& engine, const RootOptions&, SavedSlots& saved) {
    editing::EditingContext& context = *engine.Editing();
    if (const shell::CAppEnvironment* env = engine.Shell().environment.get()) context.settings = FromProgram(*env);
    context.recordUndo = &editing::DiscardUndoBatch;
    context.makeTextHost = &editing::MakeContainerTextHost;
    engine.Render()->editing = editing::MakeViewEditingSeams(engine.Services(), engine.Editing());
    // The editor windows' text undo, which the engine's text context gives to every editor of its documents.
    const std::shared_ptr<richtext::TextContext>& text = engine.Text();
    text->undo = {&editing::RecordEditorTextStep, &editing::NoEditorTextStep, &editing::NoEditorTextStep};
    saved.Then([text] { text->undo = {}; });
}

void Report(const Engine& engine, std::vector<SeamState>& out) {
    const render::ViewEditingSeams& e = engine.Render()->editing;
    out.push_back({"render.viewEditing", e.drawSelection && e.getSelectionOrigin && e.getSelectionFrame &&
                                             e.hasPendingTool && e.dispatchToolEvent && e.drawObjectOffset &&
                                             e.recalcAndInvalidate && e.revalidateConnector &&
                                             e.refreshSelectionArea && e.buildDrawPath && e.drawHandleMarks});
    const editing::EditingContext& context = *engine.Editing();
    out.push_back({"editing.recordUndo", BoundTo(context.recordUndo, &editing::DiscardUndoBatch)});
    out.push_back({"editing.textHost", BoundTo(context.makeTextHost, &editing::MakeContainerTextHost)});
}

}  // namespace

Binder EditingBinder() {
    return {"editing", Bind, Report};
}

}  // namespace composition::detail
