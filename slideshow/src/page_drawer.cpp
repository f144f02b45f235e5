#include "slideshow/page_drawer.h"

#include <algorithm>

#include "docmodel/velmar_doc.h"
#include "geometry/hitregion.h"
#include "geometry/table.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "render/gdipluspainter.h"
#include "render/object_drawing.h"
#include "render/page_drawing.h"
#include "richtext/object_text.h"

namespace slideshow {

namespace {

// The show's mapping of a slide: the page fitted into the client area at the document's resolution.
struct ShowPage {
    ShowPage(docmodel::CVelmarDoc& doc, int slide, const RECT& client,
             std::shared_ptr<render::RenderContext> render)
        : state(doc, slide, docmodel::kSlidePage, doc.view().dpi > 0 ? doc.view().dpi : 96, std::move(render)) {
        state.Fit(client, 0);
    }
    render::PageDrawState state;
};

}  // namespace

RECT ShowPageDrawer::DrawPageToDC(docmodel::CVelmarDoc& doc, int slide, platform::DeviceContext& dc,
                                  const RECT& client, uint32_t flags, std::span<const int32_t> leftOut) {
    ShowPage show(doc, slide, client, render_);
    render::KGdiPlusPainter painter(&dc, TRUE);
    painter.SetRenderContext(render_);
    show.state.draw().SetClipRect(client.left, client.top, client.right, client.bottom);
    render::DrawContext ctx = show.state.Context();
    ctx.flags |= flags | render::kDrawSkipListed;
    render::DrawPage(painter, doc, slide, docmodel::kSlidePage, ctx, leftOut);
    painter.ReleaseOutput();
    return show.state.PageRect();
}

RECT ShowPageDrawer::DrawObjectAlone(docmodel::CVelmarDoc& doc, int slide, platform::DeviceContext& dc,
                                     const RECT& client, docmodel::ObjectRecord& object) {
    {
        ShowPage show(doc, slide, client, render_);
        render::KGdiPlusPainter painter(&dc, TRUE);
        painter.SetRenderContext(render_);
        show.state.draw().SetClipRect(client.left, client.top, client.right, client.bottom);
        render::BindPageScheme(show.state.draw(), doc, show.state.page());
        render::DrawContext ctx = show.state.Context();
        ctx.flags |= kShowPageFlags;
        render::DrawObject(painter, &object, ctx, 0, 0);
        painter.ReleaseOutput();
    }
    return ObjectRegion(doc, slide, client, object).Box();
}

platform::Region ShowPageDrawer::ObjectRegion(docmodel::CVelmarDoc& doc, int slide, const RECT& client,
                                              const docmodel::ObjectRecord& object) {
    ShowPage show(doc, slide, client, render_);
    platform::Region region;
    geometry::GetObjectRegion(object, region, 0, 0, show.state.draw());
    if (region.IsEmpty()) {
        RECT r = object.bounds;
        show.state.draw().DocToDeviceRect(r);
        region = platform::Region::Rect(std::min(r.left, r.right), std::min(r.top, r.bottom),
                                        std::max(r.left, r.right) + 1, std::max(r.top, r.bottom) + 1);
    }
    return region;
}

namespace {
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

void ShowPageDrawer::CollectTextLinkRegions(docmodel::CVelmarDoc& doc, int slide, const RECT& client,
                                            docmodel::ObjectRecord& object, std::vector<TextLink>& out) {
    const auto found = std::find_if(prepared_.begin(), prepared_.end(), [&](const Prepared& p) {
        return p.doc == &doc && p.slide == slide && p.object == &object && SameRect(p.client, client);
    });
    if (found == prepared_.end()) {
        FindTextLinkRegions(doc, slide, client, object, out);
        return;
    }
    out.insert(out.end(), found->links.begin(), found->links.end());
    prepared_.erase(found);
}

void ShowPageDrawer::PrepareTextLinkRegions(docmodel::CVelmarDoc& doc, int slide, const RECT& client) {
    docmodel::PageRecord* page = doc.slides().at(slide);
    if (!page) return;
    // The slides of the show's neighbours, two at most: older ones go.
    std::vector<int> kept;
    for (const Prepared& p : prepared_)
        if (p.doc == &doc && p.slide != slide && std::find(kept.begin(), kept.end(), p.slide) == kept.end())
            kept.push_back(p.slide);
    if (kept.size() > 1) kept.erase(kept.begin(), kept.end() - 1);
    std::erase_if(prepared_, [&](const Prepared& p) {
        return p.doc != &doc || std::find(kept.begin(), kept.end(), p.slide) == kept.end();
    });
    for (auto& owned : page->objects) {
        if (!owned) continue;
        Prepared p{&doc, slide, client, owned.get(), {}};
        FindTextLinkRegions(doc, slide, client, *owned, p.links);
        prepared_.push_back(std::move(p));
    }
}

// The text is laid out and drawn, off screen, as the slide draws it; its linked runs give the boxes.
void ShowPageDrawer::FindTextLinkRegions(docmodel::CVelmarDoc& doc, int slide, const RECT& client,
                                         docmodel::ObjectRecord& object, std::vector<TextLink>& out) {
    // A table's texts are its cells' own text boxes, placed where the slide last drew them.
    std::vector<docmodel::ObjectRecord*> texts;
    if (auto* table = object.as<docmodel::TableData>(); table && object.kind == docmodel::kTable) {
        for (docmodel::TableCell& cell : table->cells)
            if (geometry::CellHasText(cell) && !(cell.flags & geometry::TC_COVERED)) texts.push_back(cell.content.get());
    } else if (const docmodel::TextBody* body = richtext::ObjectTextBody(object); body && !body->empty()) {
        texts.push_back(&object);
    }
    // A text without links that waits for no fit gives no box and changes nothing: it is not laid out,
    // and a slide of such texts needs no surface for it.
    std::erase_if(texts, [](docmodel::ObjectRecord* text) { return !text || !richtext::TextLinksNeedLayout(*text); });
    if (texts.empty() || client.right <= 0 || client.bottom <= 0) return;
    ShowPage show(doc, slide, client, render_);
    // What the layout paints here is never shown: the surface of an earlier call serves again.
    if (scratch_.IsNull() || scratch_.Width() != client.right || scratch_.Height() != client.bottom)
        scratch_ = platform::Bitmap(client.right, client.bottom);
    platform::DeviceContext dc(scratch_);
    render::KGdiPlusPainter painter(&dc, TRUE);
    painter.SetRenderContext(render_);
    std::vector<richtext::CSlideObjectAction> links;
    render::BindPageScheme(show.state.draw(), doc, show.state.page());
    render::DrawContext ctx = show.state.Context();
    for (docmodel::ObjectRecord* text : texts) richtext::CollectObjectTextLinks(painter, *text, ctx, links);
    painter.ReleaseOutput();
    for (const auto& link : links) out.push_back({link.region, link.action});
}

}  // namespace slideshow
