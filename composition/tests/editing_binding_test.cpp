/*
 * Runs the editing layer over a real page view and checks what passes between the two and the
 * engine that joins them. Each test builds an engine, puts a one-slide document and a view on it,
 * and drives the layer with tool events or typed text. Results are read back from the document,
 * and from the engine's editing context, whose undo recorder the tests swap for one that stores or
 * counts batches. That context is shared by the layers made with it, so a swapped recorder is set
 * back to the discarding one before the test ends.
 */
#include <gtest/gtest.h>

#include "composition/root.h"
#include "docmodel/context.h"
#include "docmodel/default_properties.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "editing/context.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/undo.h"
#include "platform/edit_input.h"
#include "platform/edit_window.h"
#include "platform/font.h"
#include "platform/page_window.h"
#include "platform/services.h"
#include "render/context.h"
#include "render/velmar_view.h"
#include "richtext/object_text.h"
#include "richtext/text_edit.h"

namespace {

// A page view over a one-slide document in an offscreen window.
struct ComposedView {
    // The members are built before this body runs, so the window and view exist already. The view
    // gets its render context and the document gets a current page before the two are joined, and
    // the host comes last because it is made from the finished view and the window.
    explicit ComposedView(const composition::Engine& engine) : doc(engine.Docs()) {
        view.SetRenderContext(engine.Render());
        doc.Reset(0);
        doc.SetCurrentPage(0, docmodel::kSlidePage);
        view.SetDocument(&doc);
        host = std::make_unique<render::KPageWindowHost>(view, *window);
    }
    docmodel::CVelmarDoc doc;
    std::unique_ptr<platform::PageWindow> window = platform::PageWindow::Create(640, 480);
    render::CVelmarView view{true};
    // Declared last so that it is destroyed first, while the view and window it was made from
    // still exist.
    std::unique_ptr<render::KPageWindowHost> host;
};

TEST(EditingBinding, TheViewersViewAnswersItsQueriesWithNothingSelected) {
    platform::SetFixedScreenDpi(96);
    {
        composition::Engine root({.screenDpi = 96});
        ComposedView composed(root);
        docmodel::CVelmarDoc& doc = composed.doc;
        render::CVelmarView& view = composed.view;
        view.DoZoom(31);  // the zoom asks for the selection and places the editor again
        EXPECT_TRUE(view.PopZoom());
        editing::EditingLayer& layer = editing::Layer(view, root.Services(), root.Editing());
        EXPECT_EQ(layer.DispatchToolEvent(editing::kEvCurrentObject, 0, nullptr), 0);
        EXPECT_EQ(layer.DispatchToolEvent(editing::kEvPlaceEditor, 0, nullptr), 0);
        EXPECT_EQ(layer.selectionCount(), 0);
        EXPECT_EQ(&layer.tools(), &root.Docs()->tools) << "the tools' state is the engine's";
        // A delete on a selection reaches the root's recorder, which frees the snapshots it gets.
        docmodel::ObjectPtr box = docmodel::CreateDrawObject(0);
        box->setKind(docmodel::kRectangle);
        box->rect = box->frame = box->bounds = {0, 0, 1000, 1000};
        // The pointer is taken before the move: from then on the document owns the box and this is
        // only a borrowed handle for the selection. The delete below takes the box off the page,
        // so the pointer is not used after it.
        docmodel::ObjectRecord* raw = box.get();
        doc.AppendObject(*doc.currentPage(), std::move(box));
        layer.SetSelection(&raw, 1);
        EXPECT_EQ(layer.DispatchToolEvent(editing::kEvDelete, 0, nullptr), 1);
        EXPECT_TRUE(doc.currentPage()->objects.empty());
    }
}

TEST(EditingBinding, TypingInPlaceRecordsTheEditorsStepWithTheLayer) {
    platform::SetFixedScreenDpi(96);
    composition::Engine root({.screenDpi = 96});
    std::vector<editing::UndoBatch> recorded;
    // The recorder writes into a local vector by reference, so it must not be called once that
    // vector is gone.
    root.Editing()->recordUndo = [&](int32_t, editing::UndoBatch b) { recorded.push_back(std::move(b)); };
    ComposedView composed(root);
    docmodel::CVelmarDoc& doc = composed.doc;
    render::CVelmarView& view = composed.view;
    docmodel::ObjectPtr box = docmodel::CreateDrawObject(0);
    box->setKind(docmodel::kTextBox);
    box->rect = box->frame = box->bounds = {1000, 1000, 30000, 8000};
    docmodel::ObjectRecord* raw = box.get();
    doc.AppendObject(*doc.currentPage(), std::move(box));
    editing::EditingLayer& layer = editing::Layer(view, root.Services(), root.Editing());
    // Cell -1 means the object's own text rather than a table cell. The result 1 says the editor
    // opened, which the next lines rely on.
    ASSERT_EQ(layer.TrackTextCursor(raw, -1, false), 1);
    richtext::ZTextEdit* editor = layer.textHost()->editorWindow();
    ASSERT_TRUE(editor && editor->window());
    platform::SendEditText(*editor->window(), u"hi");
    // Checked while the editor is still open: the step arrives as the text is typed, not when the
    // edit closes.
    ASSERT_FALSE(recorded.empty()) << "the typed step reaches the layer's recorder";
    const editing::UndoBatch& step = recorded.front();
    EXPECT_EQ(step.code, editing::kUndoTableCells);
    ASSERT_EQ(step.entries.size(), 1u);
    EXPECT_EQ(step.entries[0].objectId, doc.GetObjectId(raw));
    ASSERT_TRUE(editor->undoLink());
    // The editor has an undo link, but it reports nothing to undo or redo even though a step was
    // just made, as that step went to the layer's recorder.
    EXPECT_EQ(editor->undoLink()->CanUndo(), 0);
    EXPECT_EQ(editor->undoLink()->CanRedo(), 0);
    // The cancel event closes the editor but does not take the typing back: the object still reads
    // "hi" afterwards.
    layer.DispatchToolEvent(editing::kEvCancel, 0, nullptr);
    std::u16string text;
    richtext::GetObjectPlainText(doc, *raw, text, -1);
    EXPECT_EQ(text, u"hi");
    // The vector is declared after the engine and so destroyed before it; putting the discarding
    // recorder back keeps the engine from holding a reference to a dead local.
    root.Editing()->recordUndo = &editing::DiscardUndoBatch;
}

// The layers the engine's view seams make share its context: its undo recorder and text host. A layer
// made without one keeps a bare context of its own, whatever engine runs: it edits no text in place
// and drops its undo batches.
TEST(EditingBinding, LayersTheEngineMakesShareItsContextOthersKeepTheirOwn) {
    platform::SetFixedScreenDpi(96);
    composition::Engine root({.screenDpi = 96});
    int recorded = 0;
    root.Editing()->recordUndo = [&](int32_t, editing::UndoBatch) { ++recorded; };
    // Both views hang on the same engine, so the only difference between the two cases is how
    // their layers are made.
    ComposedView viaEngine(root), alone(root);
    RECT origin{};
    root.Render()->editing.getSelectionOrigin(viaEngine.view, origin);  // the view's layer, if not yet made
    ASSERT_NE(editing::FindLayer(viaEngine.view), nullptr);
    // Made without the engine's editing context, the argument that editing::Layer is given in the
    // other tests.
    editing::EditingLayer own(alone.view, root.Services());
    const struct {
        ComposedView* composed;
        editing::EditingLayer* layer;
        bool shared;
    } cases[] = {
        {&viaEngine, editing::FindLayer(viaEngine.view), true},
        {&alone, &own, false},
    };
    for (const auto& c : cases) {
        docmodel::ObjectPtr box = docmodel::CreateDrawObject(0);
        box->setKind(docmodel::kTextBox);
        box->rect = box->frame = box->bounds = {1000, 1000, 30000, 8000};
        docmodel::ObjectRecord* raw = box.get();
        c.composed->doc.AppendObject(*c.composed->doc.currentPage(), std::move(box));
        EXPECT_EQ(c.layer->TrackTextCursor(raw, -1, false), c.shared ? 1 : 0) << c.shared;
        c.layer->DispatchToolEvent(editing::kEvCancel, 0, nullptr);
        // Counted after the edit is closed, so that only batches from the delete can raise the
        // number. The delete itself must succeed in both cases; only its recording differs.
        const int before = recorded;
        c.layer->SetSelection(&raw, 1);
        EXPECT_EQ(c.layer->DispatchToolEvent(editing::kEvDelete, 0, nullptr), 1) << c.shared;
        EXPECT_EQ(recorded > before, c.shared) << c.shared;
    }
    root.Editing()->recordUndo = &editing::DiscardUndoBatch;
}

}  // namespace
