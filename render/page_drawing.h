#pragma once
// The drawing pass of a page: the document's draw context, the current page with its master and
// background, a page's object loop, and a page drawn whole into a new bitmap.
#include <cstdint>
#include <memory>
#include <span>

#include "docmodel/fwd.h"
#include "docmodel/page_record.h"
#include "docmodel/pairlists.h"
#include "docmodel/velmar_doc.h"
#include "geometry/velmardraw.h"
#include "render/draw_context.h"

namespace platform {
class Bitmap;
}

namespace render {

class KPainter;

// The colours a page's palette references take while it is drawn: its own scheme, else its master's.
// Shapes read them from `draw`, which takes the scheme's colours here (and keeps its own when there is
// no scheme); texts from the draw context, to which the scheme returned belongs (null: none).
const docmodel::ColourScheme* BindPageScheme(geometry::CVelmarDraw& draw, docmodel::CVelmarDoc& doc,
                                             const docmodel::PageRecord* page);
// A context for the current slide; the caller gives it the mapper (ctx.draw).
void InitDrawContext(docmodel::CVelmarDoc& doc, DrawContext& ctx);
// Master page n of kind, drawn under the master-pass flag. Returns 1.
int DrawMasterPage(KPainter& painter, docmodel::CVelmarDoc& doc, DrawContext& ctx, int kind, int n);
void DrawCurrentPage(KPainter& painter, docmodel::CVelmarDoc& doc, DrawContext& ctx);
// 1, or 0 when the stop flag ended the pass.
int DrawPageObjects(KPainter& painter, docmodel::CVelmarDoc& doc, DrawContext& ctx, docmodel::PageRecord& page,
                    docmodel::PageRecord* background);

// Page `pageIndex` of `mode` (slides, or a master kind) drawn with `ctx`: its mapper, fields and flags.
// The page's colour scheme becomes the mapper's palette and the context's scheme; with
// kDrawSkipListed (which the show's flag brings), the objects `skipObjects` names by running number are
// left out. The document's current page, zoom and animation lists stay as they are. 0 when there is no
// such page.
int DrawPage(KPainter& painter, docmodel::CVelmarDoc& doc, int pageIndex, int mode, DrawContext& ctx,
             std::span<const int32_t> skipObjects);

// What drawing one page needs besides the document: a mapper over a copy of the document's view, with
// the page's metrics and, once fitted, its zoom; and the fields the page shows. Making, fitting or
// using one changes nothing in the document.
class PageDrawState {
  public:
    // `render`: the drawing's shared implementations its contexts get (null: a bare one each).
    PageDrawState(docmodel::CVelmarDoc& doc, int pageIndex, int mode, int resolution,
                  std::shared_ptr<RenderContext> render = nullptr);
    PageDrawState(const PageDrawState&) = delete;
    PageDrawState& operator=(const PageDrawState&) = delete;

    docmodel::PageRecord* page() const { return page_; }
    SIZE extent() const;
    // Fits the page (or `docTarget`, in document units) into `window` (device pixels), as a zoom
    // fit at the mapper's resolution; a positive zoom is taken as it is.
    void Fit(const RECT& window, int zoom, const RECT* docTarget = nullptr);
    geometry::CVelmarDraw& draw() { return draw_; }
    docmodel::DocViewState& view() { return view_; }
    // The page's rectangle in device pixels.
    RECT PageRect() const;
    // A draw context for the page, as InitDrawContext makes one, on this mapper, these fields and the
    // page's colour scheme.
    DrawContext Context();
    const std::shared_ptr<RenderContext>& render() const { return render_; }

  private:
    docmodel::CVelmarDoc& doc_;
    int index_, mode_;
    docmodel::PageRecord* page_ = nullptr;
    docmodel::DocViewState view_;
    geometry::CVelmarDraw draw_;
    docmodel::WStringPairList fields_;
    std::shared_ptr<RenderContext> render_;
};

// Slide `slide` drawn the way the show draws it, on white, `width` pixels wide with the page's aspect.
// The document's zoom, view origin and current page are restored afterwards. Null for a slide that
// does not exist or a width that is not positive. `render` as for PageDrawState.
std::unique_ptr<platform::Bitmap> RenderSlideToBitmap(docmodel::CVelmarDoc& doc, int slide, int width,
                                                      uint32_t flags, std::shared_ptr<RenderContext> render = nullptr);

}  // namespace render
