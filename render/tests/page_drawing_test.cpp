/*
 * Draws small pages in memory and reads single pixels back to check what a page pass paints, in
 * which layer, and what it leaves out. The tests fill a slide and its master with coloured
 * one-inch boxes, then draw through RenderSlideToBitmap, or through DrawPageObjects and DrawPage
 * on a surface the test owns. Each box sits in its own inch cell, so the colour at a cell's centre
 * tells whether that box was drawn, skipped or covered. The last test also compares the document's
 * own state before and after drawing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "docmodel/context.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "fill_support.h"
#include "geometry/velmardraw.h"
#include "platform/bitmap.h"
#include "render/context.h"
#include "render/object_drawing.h"
#include "render/page_drawing.h"
#include "render/seams.h"

namespace {

using docmodel::ObjectPtr;
using docmodel::ObjectRecord;
using docmodel::PageRecord;

// A 10 x 7.5 inch page drawn 960 pixels wide: an inch is 96 pixels.
constexpr int32_t kInch = 16384;

ObjectPtr Box(int x, int y, COLORREF colour, uint8_t placeholder = 0) {
    auto obj = std::make_unique<ObjectRecord>();
    obj->setKind(docmodel::kRectangle);
    obj->rect = obj->bounds = obj->frame = {x * kInch, y * kInch, (x + 1) * kInch, (y + 1) * kInch};
    obj->placeholderKind = placeholder;
    docmodel::InitSolidFill(obj->as<docmodel::RectData>()->fill, colour, 0);
    return obj;
}

// Reads the centre of an inch cell, 48 pixels from its edges, so rounding at a box's border cannot
// change the answer. Cell (3, 1) is read at pixel (336, 144).
COLORREF At(const platform::Bitmap& b, int inchX, int inchY) {
    return b.GetPixel(inchX * 96 + 48, inchY * 96 + 48);
}

struct Document {
    docmodel::CVelmarDoc doc;
    PageRecord* slide = nullptr;
    PageRecord* master = nullptr;
    Document() {
        doc.Reset(1);
        slide = doc.slides().at(0);
        master = doc.GetMasterPage1(slide->props.master);
        // Both pages are emptied and given the same size, so what a test sees is only what it
        // added. The height of 7.5 inches is 122880 units and gives the 720 rows expected of a 960
        // pixel wide bitmap.
        for (PageRecord* p : {slide, master}) {
            p->objects.clear();
            p->props.width = 10 * kInch;
            p->props.height = 7 * kInch + kInch / 2;
            docmodel::ClearFillRecord(p->props.background);
        }
    }
    std::unique_ptr<platform::Bitmap> Render(uint32_t flags = 0) {
        return render::RenderSlideToBitmap(doc, 0, 960, flags);
    }
};

TEST(PagePass, MasterBackgroundAndObjectsWithoutPlaceholdersUnderTheSlide) {
    Document d;
    ASSERT_NE(d.master, nullptr);
    d.slide->props.pageFlags = 7;
    docmodel::InitSolidFill(d.master->props.background, RGB(0, 0, 255), 0);
    d.master->objects.push_back(Box(1, 1, RGB(255, 0, 0), 1));  // title placeholder
    d.master->objects.push_back(Box(2, 1, RGB(255, 0, 0), 2));  // body placeholder
    d.master->objects.push_back(Box(3, 1, RGB(0, 255, 0)));
    d.slide->objects.push_back(Box(4, 1, RGB(255, 255, 0)));
    auto hidden = Box(5, 1, RGB(255, 0, 0));
    // With paintWord set to 1 the box is expected not to be drawn, so its cell must show the
    // master's blue.
    hidden->paintWord = 1;
    d.slide->objects.push_back(std::move(hidden));
    auto bmp = d.Render();
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->Width(), 960);
    EXPECT_EQ(bmp->Height(), 720);
    EXPECT_EQ(At(*bmp, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(At(*bmp, 1, 1), RGB(0, 0, 255));
    EXPECT_EQ(At(*bmp, 2, 1), RGB(0, 0, 255));
    EXPECT_EQ(At(*bmp, 3, 1), RGB(0, 255, 0));
    EXPECT_EQ(At(*bmp, 4, 1), RGB(255, 255, 0));
    EXPECT_EQ(At(*bmp, 5, 1), RGB(0, 0, 255));
    // Rendering must leave no entry behind in the document's zoom history.
    EXPECT_EQ(d.doc.zoomHistory().length, 0);
}

TEST(PagePass, OwnBackgroundWinsAndMasterObjectsNeedTheirFlag) {
    Document d;
    d.slide->props.pageFlags = 4;
    docmodel::InitSolidFill(d.master->props.background, RGB(0, 0, 255), 0);
    docmodel::InitSolidFill(d.slide->props.background, RGB(0, 128, 0), 0);
    d.master->objects.push_back(Box(3, 1, RGB(255, 0, 0)));
    auto bmp = d.Render();
    EXPECT_EQ(At(*bmp, 0, 0), RGB(0, 128, 0));
    // Red here would mean that the master's box was drawn in spite of the page flags, and blue
    // that the master's background had won.
    EXPECT_EQ(At(*bmp, 3, 1), RGB(0, 128, 0));
}

// The pass draws on a surface of its caller's, not on fresh white.
struct PageSurface {
    Canvas canvas{960, 720};
    render::KPainter painter{&canvas.dc, FALSE};
    geometry::CVelmarDraw draw;
    render::DrawContext ctx;
    explicit PageSurface(docmodel::CVelmarDoc& doc) {
        draw.SetResolution(96);
        draw.SetClipRect(0, 0, 960, 720);
        // The context points at the draw member, and the painter at the canvas's DC, so a
        // PageSurface has to stay where it was built. The pointer is set before InitDrawContext
        // receives the context.
        ctx.draw = &draw;
        render::InitDrawContext(doc, ctx);
    }
};

TEST(PagePass, ABackgroundThatIsNotSolidIsPaintedOverWhite) {
    Document d;
    PageSurface s(d.doc);
    // Starts from opaque black, so white at the end can only have come from the pass.
    s.canvas.bmp.Fill(0xFF000000);
    // A picture fill whose picture is missing paints nothing of its own.
    auto& fill = d.slide->props.background;
    fill = docmodel::FillRecord::OfType(4);
    std::get<docmodel::PatternFill>(fill.body).itemNumber = 99;
    render::DrawPageObjects(s.painter, d.doc, s.ctx, *d.slide, nullptr);
    EXPECT_EQ(s.canvas.bmp.GetPixel(480, 360), RGB(255, 255, 255));
    EXPECT_FALSE(s.ctx.flags & render::kDrawBackground);
}

TEST(PagePass, AStopRequestEndsThePass) {
    Document d;
    d.slide->props.pageFlags = 0;
    d.slide->objects.push_back(Box(1, 1, RGB(255, 0, 0)));
    d.slide->objects.push_back(Box(2, 1, RGB(0, 255, 0)));
    docmodel::InitTextLayout(*d.slide->objects[0], d.doc.context().environment);
    d.slide->objects[0]->textLayout->text.bytes = {'x'};
    PageSurface s(d.doc);
    // The replacement callback draws no text and only asks for a stop. The first box's fill is
    // already down by then, so it shows red, while the second box is never reached and its cell
    // stays white.
    s.ctx.Render().text.drawAttachedText = [](render::KPainter&, ObjectRecord&, const RECT&, render::DrawContext& ctx) {
        ctx.stopRequested = 1;
    };
    EXPECT_EQ(render::DrawPageObjects(s.painter, d.doc, s.ctx, *d.slide, nullptr), 0);
    EXPECT_EQ(s.canvas.bmp.GetPixel(96 + 48, 96 + 48), RGB(255, 0, 0));
    EXPECT_EQ(s.canvas.bmp.GetPixel(2 * 96 + 48, 96 + 48), RGB(255, 255, 255));
    // Already stopped: nothing more is drawn.
    EXPECT_EQ(render::DrawPageObjects(s.painter, d.doc, s.ctx, *d.slide, nullptr), 1);
}

TEST(PagePass, ShowOutputSkipsAnimatedObjects) {
    Document d;
    d.slide->props.pageFlags = 0;
    d.slide->objects.push_back(Box(1, 1, RGB(255, 0, 0)));
    d.slide->objects[0]->runningNumber = 42;
    // The list names the box by its runningNumber. The same page is then drawn twice, and only the
    // drawing with kDrawShow leaves the box out.
    d.slide->animationOrder = {42};
    EXPECT_EQ(At(*d.Render(), 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(At(*d.Render(render::kDrawShow), 1, 1), RGB(255, 255, 255));
}

// A page drawn by its index takes its own number, fields and skip list; the document's current page,
// its fields, zoom and build lists stay as they were.
TEST(PagePass, APageDrawnByItsIndexLeavesTheDocumentAsItWas) {
    Document d;
    ASSERT_EQ(d.doc.AppendSlide(), 1);
    docmodel::HeaderFooterRecord numbered;
    numbered.plain[0] = 0x04;  // slide number
    // Both boxes share the number 7 but stand in different cells, page 0 at column 1 and page 1 at
    // column 2, so the pixel at (2, 1) shows which page was drawn.
    for (int i = 0; i < 2; ++i) {
        PageRecord& page = *d.doc.slides().at(i);
        page.props = d.slide->props;
        page.props.pageFlags = 0;
        page.objects.clear();
        page.objects.push_back(Box(i + 1, 1, RGB(255, 0, 0)));
        page.objects.back()->runningNumber = 7;
        ASSERT_EQ(docmodel::CVelmarDoc::SetHeaderFooter(&page, &numbered), 1);
    }
    d.doc.slides().at(1)->animationOrder = {7};
    d.doc.SetCurrentPage(0, docmodel::kSlidePage);
    const auto zoom = d.doc.view().zoomPercent;

    render::PageDrawState state(d.doc, 1, docmodel::kSlidePage, 96);
    state.Fit({0, 0, 960, 720}, 0);
    state.draw().SetClipRect(0, 0, 960, 720);
    render::DrawContext ctx = state.Context();
    EXPECT_EQ(ctx.slideIndex, 1);
    ASSERT_NE(ctx.pageFields, nullptr);
    EXPECT_EQ(docmodel::CVelmarDoc::ExpandField(u"<<SlideNumber>>", *ctx.pageFields, nullptr), u"2");
    struct Case {
        std::vector<int32_t> skip;
        COLORREF want;
    } cases[] = {{{}, RGB(255, 0, 0)}, {{7}, RGB(255, 255, 255)}};
    // The page's own animationOrder names the box, yet the empty skip list must still show it: the
    // list passed in decides, not the page's.
    for (const auto& c : cases) {
        Canvas canvas(960, 720);
        render::KPainter painter{&canvas.dc, FALSE};
        render::DrawContext show = state.Context();
        show.flags |= render::kDrawShow;
        EXPECT_EQ(render::DrawPage(painter, d.doc, 1, docmodel::kSlidePage, show, c.skip), 1);
        EXPECT_EQ(At(canvas.bmp, 2, 1), c.want);
    }
    EXPECT_EQ(d.doc.GetCurrentPageIndex(false), 0);
    EXPECT_EQ(d.doc.view().zoomPercent, zoom);
    // The document still expands the field for its current page, index 0, although the state's
    // fields gave 2 for index 1.
    EXPECT_EQ(d.doc.ExpandField(u"<<SlideNumber>>"), u"1");
    EXPECT_EQ(d.doc.slides().at(1)->animationOrder, std::vector<int32_t>{7});
}

}  // namespace
