// The show's neighbours: how a slide and its objects are drawn into the show's bitmaps and where they
// answer clicks, and the pen colours.
#include <algorithm>

#include "composition/src/binders.h"
#include "docmodel/palettes.h"
#include "docmodel/velmar_doc.h"
#include "geometry/hitregion.h"
#include "geometry/table.h"
#include "docmodel/object_ops.h"
#include "platform/dc.h"
#include "render/draw_context.h"
#include "render/gdipluspainter.h"
#include "render/velmar_view.h"
#include "richtext/object_text.h"
#include "slideshow/show_seams.h"

namespace composition::detail {

namespace {

// Slides are drawn by the page view's show road, fitted into the show's client area.
class ViewPageDrawer final : public slideshow::PageDrawer {
  public:
    RECT DrawPageToDC(docmodel::CVelmarDoc& doc, int slide, platform::DeviceContext& dc, const RECT& client,
                      uint32_t flags, std::span<const int32_t> leftOut) override {
        render::CVelmarView view(false);
        view.SetDocument(&doc);
        RECT rect = client;
        // The page leaves out what its build list names: for the drawing, that list is the show's.
        docmodel::PageRecord* page = doc.slides().at(slide);
        std::vector<int32_t> order;
        if (page) {
            order = std::move(page->animationOrder);
            page->animationOrder.assign(leftOut.begin(), leftOut.end());
        }
        view.DrawPageToDC(&dc, slide, rect, flags | render::kDrawSkipListed, docmodel::kSlidePage, nullptr, false, nullptr);
        if (page) page->animationOrder = std::move(order);
        return rect;
    }

    RECT DrawObjectAlone(docmodel::CVelmarDoc& doc, int slide, platform::DeviceContext& dc, const RECT& client,
                         docmodel::ObjectRecord& object) override {
        render::CVelmarView view(false);
        view.SetDocument(&doc);
        RECT rect = client;
        view.DrawPageToDC(&dc, slide, rect, 0x401, docmodel::kSlidePage, &object, false, nullptr);
        return ObjectRegion(doc, slide, client, object).Box();
    }

    platform::Region ObjectRegion(docmodel::CVelmarDoc& doc, int slide, const RECT& client,
                                  const docmodel::ObjectRecord& object) override {
        render::CVelmarView view(false);
        view.SetDocument(&doc);
        platform::Region region;
        view.WithShowMapping(slide, client, docmodel::kSlidePage, [&] {
            geometry::GetObjectRegion(object, region, 0, 0, view.draw());
            if (region.IsEmpty()) {
                RECT r = object.bounds;
                view.DocToDeviceRect(r);
                region = platform::Region::Rect(std::min(r.left, r.right), std::min(r.top, r.bottom),
                                                std::max(r.left, r.right) + 1, std::max(r.top, r.bottom) + 1);
            }
        });
        return region;
    }

    // The text is laid out and drawn, off screen, as the slide draws it; its linked runs give the boxes.
    void CollectTextLinkRegions(docmodel::CVelmarDoc& doc, int slide, const RECT& client, docmodel::ObjectRecord& object,
                                std::vector<TextLink>& out) override {
        // A table's texts are its cells' own text boxes, placed where the slide last drew them.
        std::vector<docmodel::ObjectRecord*> texts;
        if (auto* table = object.as<docmodel::TableData>(); table && object.kind == docmodel::kTable) {
            for (docmodel::TableCell& cell : table->cells)
                if (geometry::CellHasText(cell) && !(cell.flags & geometry::TC_COVERED)) texts.push_back(cell.content.get());
        } else if (const docmodel::TextBody* body = richtext::ObjectTextBody(object); body && !body->empty()) {
            texts.push_back(&object);
        }
        if (texts.empty() || client.right <= 0 || client.bottom <= 0) return;
        render::CVelmarView view(false);
        view.SetDocument(&doc);
        platform::Bitmap scratch(client.right, client.bottom);
        platform::DeviceContext dc(scratch);
        render::KGdiPlusPainter painter(&dc, TRUE);
        std::vector<richtext::CSlideObjectAction> links;
        view.WithShowMapping(slide, client, docmodel::kSlidePage, [&] {
            render::DrawContext ctx;
            view.PrepareDrawContext(ctx);
            for (docmodel::ObjectRecord* text : texts) richtext::CollectObjectTextLinks(painter, *text, ctx, links);
        });
        painter.ReleaseOutput();
        for (const auto& link : links) out.push_back({link.region, link.action});
    }
};

ViewPageDrawer g_pageDrawer;

// The pen colours: the pen-colour palette the environment read from "pencolor.pal". When that file
// could not be read (which the environment has told), the 24 built-in colours keep the pens usable.
std::vector<docmodel::ColorEntry> PenColours() {
    docmodel::ColourPalette builtIn;
    const docmodel::ColourPalette* palette = ProgramPalette(shell::PaletteSlot::PenColour);
    if (!palette || palette->GetCount() == 0) {
        builtIn.SetDefault();
        palette = &builtIn;
    }
    std::vector<docmodel::ColorEntry> out;
    for (const docmodel::ColorRecord& c : palette->colours()) out.push_back(c.entry);
    return out;
}

void BindSlideShow(const RootOptions&) {
    slideshow::SetPageDrawer(&g_pageDrawer);
    slideshow::SetPenPalette(PenColours());
}

void UnbindSlideShow() {
    slideshow::SetPageDrawer(nullptr);
    slideshow::SetPenPalette({});
}

void ReportSlideShow(std::vector<SeamState>& out) {
    out.push_back({"slideshow.pageDrawer", slideshow::GetPageDrawer() != nullptr});
    out.push_back({"slideshow.penPalette", !slideshow::GetPenPalette().empty()});
}

}  // namespace

extern const Binder kSlideShowBinder{"slideshow", &BindSlideShow, &UnbindSlideShow, &ReportSlideShow};

}  // namespace composition::detail
