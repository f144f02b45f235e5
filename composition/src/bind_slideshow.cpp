// The show's neighbours: how a slide is drawn into the show's bitmaps, and the pen colours. The page
// pass is not in yet, so a slide shows as its background colour on the page's place; the viewer that
// hears of the show's end is not in yet either, so the show's host stays unbound.
#include <algorithm>

#include "composition/src/binders.h"
#include "docmodel/palettes.h"
#include "docmodel/velmar_doc.h"
#include "platform/dc.h"
#include "slideshow/show_seams.h"

namespace composition::detail {

namespace {

class BackgroundPageDrawer final : public slideshow::PageDrawer {
  public:
    RECT DrawPageToDC(docmodel::CVelmarDoc& doc, int slide, platform::DeviceContext& dc, const RECT& client,
                      uint32_t, std::span<const int32_t>) override {
        const SIZE page = doc.GetPageExtent(slide, docmodel::kSlidePage);
        const int cw = client.right - client.left, ch = client.bottom - client.top;
        RECT r = client;
        if (page.cx > 0 && page.cy > 0 && cw > 0 && ch > 0) {
            // The page keeps its proportions, centred in the client area.
            const double scale = std::min(static_cast<double>(cw) / page.cx, static_cast<double>(ch) / page.cy);
            const int w = static_cast<int>(page.cx * scale), h = static_cast<int>(page.cy * scale);
            r.left = client.left + (cw - w) / 2;
            r.top = client.top + (ch - h) / 2;
            r.right = r.left + w;
            r.bottom = r.top + h;
        }
        const docmodel::ColorEntry c = doc.GetPageBackgroundColour(slide, docmodel::kSlidePage).entry;
        dc.FillSolidRect(r, RGB(c.red, c.green, c.blue));
        return r;
    }
};

BackgroundPageDrawer g_pageDrawer;

// The pen colours until the environment keeps the program's palette file: the 24 built-in colours.
std::vector<docmodel::ColorEntry> DefaultPenColours() {
    docmodel::ColourPalette palette;
    palette.SetDefault();
    std::vector<docmodel::ColorEntry> out;
    for (const docmodel::ColorRecord& c : palette.colours()) out.push_back(c.entry);
    return out;
}

void BindSlideShow(const RootOptions&) {
    slideshow::SetPageDrawer(&g_pageDrawer);
    if (slideshow::GetPenPalette().empty()) slideshow::SetPenPalette(DefaultPenColours());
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
