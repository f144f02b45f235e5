#include <gtest/gtest.h>

#include "composition/root.h"
#include "docmodel/default_properties.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "platform/font.h"
#include "platform/page_window.h"
#include "render/velmar_view.h"

namespace {

TEST(EditingBinding, TheViewersViewAnswersItsQueriesWithNothingSelected) {
    platform::SetFixedScreenDpi(96);
    {
        composition::EngineRoot root({.screenDpi = 96});
        EXPECT_TRUE(docmodel::ToolStateMade());
        docmodel::CVelmarDoc doc;
        doc.Reset(0);
        doc.SetCurrentPage(0, docmodel::kSlidePage);
        auto window = platform::PageWindow::Create(640, 480);
        render::CVelmarView view(true);
        view.SetDocument(&doc);
        render::KPageWindowHost host(view, *window);
        view.DoZoom(31);  // the zoom asks for the selection and places the editor again
        EXPECT_TRUE(view.PopZoom());
        editing::EditingLayer& layer = editing::Layer(view);
        EXPECT_EQ(layer.DispatchToolEvent(editing::kEvCurrentObject, 0, nullptr), 0);
        EXPECT_EQ(layer.DispatchToolEvent(editing::kEvPlaceEditor, 0, nullptr), 0);
        EXPECT_EQ(layer.selectionCount(), 0);
        // A delete on a selection reaches the root's recorder, which frees the snapshots it gets.
        docmodel::ObjectPtr box = docmodel::CreateDrawObject(0);
        box->setKind(docmodel::kRectangle);
        box->rect = box->frame = box->bounds = {0, 0, 1000, 1000};
        docmodel::ObjectRecord* raw = box.get();
        doc.AppendObject(*doc.currentPage(), std::move(box));
        layer.SetSelection(&raw, 1);
        EXPECT_EQ(layer.DispatchToolEvent(editing::kEvDelete, 0, nullptr), 1);
        EXPECT_TRUE(doc.currentPage()->objects.empty());
    }
    EXPECT_FALSE(docmodel::ToolStateMade()) << "the root frees the tool state at exit";
}

}  // namespace
