/*
 * Paints document pages through a painter: first the background, then the master's objects, then
 * the page's own objects in stored order. A DrawContext carries the state through these passes,
 * and its flags are switched on and off between them, so the order of the passes matters. DrawPage
 * binds the page's colours and then draws, while DrawCurrentPage expects a context already
 * prepared for the document's current page. PageDrawState bundles a page, a view state and a
 * mapper; callers construct it, call Fit, and then take a context from it. RenderSlideToBitmap
 * runs that whole sequence into a new bitmap.
 */
#include "render/page_drawing.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "docmodel/designs.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "geometry/objectgeometry.h"
#include "geometry/velmardraw.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "render/gdipluspainter.h"
#include "render/object_drawing.h"

namespace render {

using docmodel::PageRecord;

namespace {

// Longest side in pixels that RenderSlideToBitmap accepts, tested on the width and on the computed
// height.
constexpr int kMaxBitmapSide = 32767;

// Placeholder kinds 1 to 4 and 12 to 14 are left out whenever kDrawMasterPass is set; kinds 5 to
// 11 on a master are still drawn.
bool IsMasterPlaceholder(const docmodel::ObjectRecord& obj) {
    const int k = obj.placeholderKind;
    return (k >= 1 && k <= 4) || (k >= 12 && k <= 14);
}

// The master the page names, or null.
PageRecord* MasterOf(docmodel::CVelmarDoc& doc, const PageRecord& page) {
    // The stored number counts from 1: with three masters, 1 to 3 are valid, and 0 or 4 means the
    // page has no master.
    const int m = page.props.master;
    if (m < 1 || m > doc.masters().count()) return nullptr;
    return doc.GetMasterPage1(m);
}

// A null source means the page's own fill. The rectangle is sized by page even when the fill comes
// from source. When counting, the fill is only tallied and nothing is painted.
void DrawBackground(KPainter& p, DrawContext& ctx, PageRecord& page, PageRecord* source) {
    docmodel::FillRecord& fill = source ? source->props.background : page.props.background;
    if (ctx.flags & kDrawCounting) {
        CountTransparentFill(&fill, ctx);
        return;
    }
    RECT r{0, 0, page.props.width, page.props.height};
    ctx.draw->DocToDeviceRect(r);
    // The far edges at their nearest pixel: a page that reaches most of the way into a last column
    // or row paints it, so a frame wider than the truncated page shows no unpainted line there. A
    // shaded or picture fill keeps the truncated rectangle, so that its pixels stay where they were.
    const auto nearest = [&](int32_t v, int32_t origin) {
        // The difference is taken in 64 bits and saturated, so a distant scroll origin cannot wrap
        // it round.
        const auto units = static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} - origin, INT32_MIN, INT32_MAX));
        const double px = std::clamp(ctx.draw->DocToDeviceF(units), double{INT32_MIN}, double{INT32_MAX});
        return static_cast<LONG>(std::lround(px));
    };
    const docmodel::DocViewState* view = ctx.draw->viewState();
    RECT reach = r;
    // Taking the larger value means rounding can only widen the page: an edge at 100.6 goes from
    // 100 to 101, and one at 100.3 stays at 100.
    reach.right = std::max(r.right, nearest(page.props.width, view ? view->scrollOriginX : 0));
    reach.bottom = std::max(r.bottom, nearest(page.props.height, view ? view->scrollOriginY : 0));
    geometry::NormalizeRect(r);
    geometry::NormalizeRect(reach);
    const bool solid = fill.type() == 1;
    // White goes under any fill that isn't solid, over the wider rectangle, so a column or row
    // gained by rounding isn't left bare. Anti-aliasing is off meanwhile, to keep the edges full
    // white.
    if (!solid) {
        p.SetAntiAlias(FALSE);
        p.FillSolidRect(reach.left, reach.top, reach.right - reach.left, reach.bottom - reach.top, RGB(255, 255, 255), 0);
        p.SetAntiAlias(TRUE);
    } else {
        r = reach;
    }
    // The fill is painted on a copy: palette resolution must not change the stored background.
    docmodel::FillRecord copy = fill;
    docmodel::LineRecord none;
    // DrawRectShape is given the last pixel inside on each axis: an area from 0 to 100 is passed
    // as 0 to 99.
    RECT inclusive{r.left, r.top, r.right - 1, r.bottom - 1};
    DrawRectShape(p, inclusive, &copy, none, ctx);
}

}  // namespace

// Loads the page's colours into the mapper and returns the scheme for the caller to put in its
// context. With no scheme, the mapper keeps the colours it had.
const docmodel::ColourScheme* BindPageScheme(geometry::CVelmarDraw& draw, docmodel::CVelmarDoc& doc,
                                             const PageRecord* page) {
    const docmodel::ColourScheme* scheme = docmodel::PageDrawingScheme(doc, page);
    if (scheme) draw.SetContext(scheme->colors);
    return scheme;
}

// Resets every field except draw and render, so the caller must set those two before the call and
// its own flags, fields or page mode after it.
void InitDrawContext(docmodel::CVelmarDoc& doc, DrawContext& ctx) {
    geometry::CVelmarDraw* draw = ctx.draw;
    std::shared_ptr<RenderContext> render = std::move(ctx.render);
    ctx = DrawContext{};
    ctx.draw = draw;
    ctx.render = std::move(render);
    ctx.displayFlags = doc.viewGrid().displayFlags;
    ctx.gradientStep = (ctx.displayFlags & 2) ? 1 : 0;
    ctx.displayOption = doc.viewGrid().words[2];
    // The background starts switched on; DrawPageObjects clears the flag once it has painted.
    ctx.flags = kDrawSites | kDrawBackground;
    ctx.scale = 1;
    ctx.slideIndex = doc.slides().current;
    ctx.document = &doc;
    // This is the scheme of the document's current page, so code drawing another page has to
    // replace it, as Context and DrawPage do.
    ctx.scheme = docmodel::PageDrawingScheme(doc, doc.currentPage());
}

namespace {

bool IsSkipped(const DrawContext& ctx, const docmodel::ObjectRecord& obj) {
    return std::find(ctx.skipObjects.begin(), ctx.skipObjects.end(), obj.runningNumber) != ctx.skipObjects.end();
}

// A slide index is used directly, but a master's index counts within its kind and must first be
// turned into a position in the master list. The result can be null.
PageRecord* PageAt(docmodel::CVelmarDoc& doc, int index, int mode) {
    return mode == docmodel::kSlidePage ? doc.slides().at(index) : doc.masters().at(doc.FindMasterPageIndex(mode, index));
}

// The page with its master and background, and then its own objects.
void DrawPageWithMaster(KPainter& p, docmodel::CVelmarDoc& doc, DrawContext& ctx, PageRecord& page, int mode) {
    PageRecord* source = nullptr;
    if (PageRecord* master = MasterOf(doc, page)) {
        // Background type 0 means that the page has no fill of its own.
        const bool own = page.props.background.type() != 0;
        if (page.props.pageFlags & 0x4) source = own ? &page : master;
        if (page.props.pageFlags & 0x1) {
            ctx.flags |= kDrawBackground | kDrawMasterPass;
            // The background goes beneath the master's objects. With a fill of its own the page
            // supplies it; otherwise the master's is used, since a null source makes
            // DrawBackground fall back on the page it is drawing, here the master.
            DrawPageObjects(p, doc, ctx, *master, own ? &page : source);
            // Without this the page's own pass would paint the background again, over the master's
            // objects.
            ctx.flags &= ~uint32_t{kDrawBackground | kDrawMasterPass};
        }
    }
    // Set after the master pass, because skipObjects holds running numbers for the page's own
    // objects.
    if (ctx.flags & kDrawShow) ctx.flags |= kDrawSkipListed;
    if (mode != docmodel::kSlidePage) ctx.flags |= kDrawNotSlideMode;
    DrawPageObjects(p, doc, ctx, page, source);
}

}  // namespace

// Returns 0 only when a stop is requested during the object loop. A missing mapper, an empty page
// or a stop already pending returns 1.
int DrawPageObjects(KPainter& p, docmodel::CVelmarDoc&, DrawContext& ctx, PageRecord& page,
                    PageRecord* background) {
    if (!ctx.draw) return 1;
    if (ctx.flags & kDrawBackground) {
        DrawBackground(p, ctx, page, background);
        ctx.flags &= ~uint32_t{kDrawBackground};
    }
    if (page.objects.empty() || ctx.stopRequested) return 1;
    for (auto& owned : page.objects) {
        docmodel::ObjectRecord* obj = owned.get();
        if (!obj) continue;
        // An object is passed over if it is listed while skipping is on, if bit 0 of its paintWord
        // is set, or if it is a placeholder in a master pass.
        const bool skip = ((ctx.flags & kDrawSkipListed) && IsSkipped(ctx, *obj)) || (obj->paintWord & 1) ||
                          ((ctx.flags & kDrawMasterPass) && IsMasterPlaceholder(*obj));
        if (!skip) {
            ctx.objectState = obj->paintWord;
            DrawObject(p, obj, ctx, 0, 0);
        }
        if (ctx.stopRequested) return 0;
    }
    return 1;
}

// Draws the master alone, without its placeholders. A master that isn't found still gives 1, and
// the background flag is cleared either way.
int DrawMasterPage(KPainter& p, docmodel::CVelmarDoc& doc, DrawContext& ctx, int kind, int n) {
    const int index = doc.FindMasterPageIndex(kind, n);
    if (PageRecord* master = doc.masters().at(index)) {
        ctx.flags |= kDrawMasterPass;
        DrawPageObjects(p, doc, ctx, *master, nullptr);
        ctx.flags &= ~uint32_t{kDrawMasterPass};
    }
    ctx.flags &= ~uint32_t{kDrawBackground};
    return 1;
}

void DrawCurrentPage(KPainter& p, docmodel::CVelmarDoc& doc, DrawContext& ctx) {
    PageRecord* page = doc.currentPage();
    if (!page) return;
    ctx.skipObjects = page->animationOrder;
    DrawPageWithMaster(p, doc, ctx, *page, static_cast<int>(doc.GetPageMode()));
}

// Returns 0 only when the page doesn't exist. The colours are bound before drawing, so that mapper
// and context agree on this page's scheme.
int DrawPage(KPainter& p, docmodel::CVelmarDoc& doc, int pageIndex, int mode, DrawContext& ctx,
             std::span<const int32_t> skipObjects) {
    PageRecord* page = PageAt(doc, pageIndex, mode);
    if (!page) return 0;
    if (ctx.draw) ctx.scheme = BindPageScheme(*ctx.draw, doc, page);
    ctx.skipObjects = skipObjects;
    ctx.pageMode = mode;
    DrawPageWithMaster(p, doc, ctx, *page, mode);
    return 1;
}

PageDrawState::PageDrawState(docmodel::CVelmarDoc& doc, int pageIndex, int mode, int resolution,
                             std::shared_ptr<RenderContext> render)
    : doc_(doc),
      index_(pageIndex),
      mode_(mode),
      page_(PageAt(doc, pageIndex, mode)),
      view_(doc.view()),
      render_(std::move(render)) {
    if (page_) docmodel::CVelmarDoc::TakePageMetrics(view_, *page_);
    draw_.BindViewState(&view_);
    draw_.SetResolution(resolution);
    if (page_ && mode == docmodel::kSlidePage) doc.BuildSlideFields(pageIndex, fields_);
}

// With no page, a fixed square stands in, so that Fit never works with an empty extent.
SIZE PageDrawState::extent() const {
    if (!page_) return {64504, 64504};
    return {page_->props.width, page_->props.height};
}

void PageDrawState::Fit(const RECT& window, int zoom, const RECT* docTarget) {
    const SIZE size = extent();
    const RECT whole{0, 0, size.cx, size.cy};
    // The fit is reckoned at the mapper's resolution (a printer's, when printing).
    const int saved = view_.dpi;
    view_.dpi = draw_.GetResolution();
    docmodel::CVelmarDoc::FitViewToRect(view_, docTarget ? *docTarget : whole, window, zoom);
    view_.dpi = saved;
}

// The page in device pixels under the current mapping, so Fit must come first.
RECT PageDrawState::PageRect() const {
    const SIZE size = extent();
    RECT r{0, 0, size.cx, size.cy};
    draw_.DocToDeviceRect(r);
    return r;
}

// The context points at this object's mapper and fields and must not outlive it. Page-specific
// values are set after InitDrawContext, which fills them from the document's current page.
DrawContext PageDrawState::Context() {
    DrawContext ctx;
    ctx.draw = &draw_;
    ctx.render = render_;
    InitDrawContext(doc_, ctx);
    if (mode_ == docmodel::kSlidePage) {
        ctx.slideIndex = index_;
        ctx.pageFields = &fields_;
    }
    ctx.pageMode = mode_;
    ctx.scheme = docmodel::PageDrawingScheme(doc_, page_);
    return ctx;
}

std::unique_ptr<platform::Bitmap> RenderSlideToBitmap(docmodel::CVelmarDoc& doc, int slide, int width,
                                                      uint32_t flags, std::shared_ptr<RenderContext> render) {
    if (width <= 0 || !doc.slides().at(slide)) return nullptr;
    PageDrawState state(doc, slide, docmodel::kSlidePage, doc.view().dpi > 0 ? doc.view().dpi : 96,
                        std::move(render));
    const SIZE extent = state.extent();
    // A page of absurd proportions gets no bitmap rather than one too large to make.
    const double aspectHeight = extent.cx > 0 ? double(width) * extent.cy / extent.cx : 0;
    if (extent.cx <= 0 || extent.cy <= 0 || width > kMaxBitmapSide || aspectHeight > kMaxBitmapSide) return nullptr;
    // A 960-pixel width on a 4:3 page gives 720. A very flat page still gets one row.
    const int height = std::max<int>(1, static_cast<int>(std::lround(aspectHeight)));
    // Both rectangles have no height, so the fit goes by width alone.
    const RECT across{0, 0, extent.cx, 0};
    state.Fit({0, 0, width, 0}, 0, &across);
    // Puts the page's corner at the bitmap's first pixel, whatever origin the fit left.
    state.view().scrollOriginX = state.view().scrollOriginY = 0;
    state.draw().SetClipRect(0, 0, width, height);
    auto out = std::make_unique<platform::Bitmap>(width, height);
    out->Fill(0xFFFFFFFF);
    {
        platform::DeviceContext dc(*out);
        KGdiPlusPainter painter(&dc, TRUE);
        painter.SetRenderContext(state.render());
        DrawContext ctx = state.Context();
        ctx.flags |= flags | kDrawPageBitmap | kDrawPageBitmapText;
        DrawPage(painter, doc, slide, docmodel::kSlidePage, ctx, state.page()->animationOrder);
        painter.ReleaseOutput();
    }
    return out;
}

}  // namespace render
