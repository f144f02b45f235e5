// The show's neighbours: how a slide is drawn into the show's bitmaps, and the pen colours. The viewer
// that hears of the show's end is not in yet, so the show's host stays unbound.
#include <algorithm>

#include "composition/src/binders.h"
#include "docmodel/palettes.h"
#include "docmodel/velmar_doc.h"
#include "platform/dc.h"
#include "render/velmar_view.h"
#include "slideshow/show_seams.h"

namespace composition::detail {

namespace {

// Slides are drawn by the page view's show road, fitted into the show's client area.
class ViewPageDrawer final : public slideshow::PageDrawer {
  public:
    RECT DrawPageToDC(docmodel::CVelmarDoc& doc, int slide, platform::DeviceContext& dc, const RECT& client,
                      uint32_t flags, std::span<const int32_t>) override {
        render::CVelmarView view(false);
        view.SetDocument(&doc);
        RECT rect = client;
        view.DrawPageToDC(&dc, slide, rect, flags, docmodel::kSlidePage, nullptr, false, nullptr);
        return rect;
    }
};

ViewPageDrawer g_pageDrawer;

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
