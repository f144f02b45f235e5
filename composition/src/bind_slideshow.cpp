// The show's neighbours: its page drawer and the pen colours.
#include "composition/src/binders.h"
#include "slideshow/page_drawer.h"
#include "slideshow/viewer_show.h"
#include "slideshow/show_seams.h"

namespace composition::detail {

namespace {

slideshow::ShowPageDrawer g_pageDrawer;

void Bind(const RootOptions&, SavedSlots& saved) {
    saved.Set(slideshow::GetPageDrawer, slideshow::SetPageDrawer, static_cast<slideshow::PageDrawer*>(&g_pageDrawer));
    saved.Then([old = slideshow::GetPenPalette()] { slideshow::SetPenPalette(old); });
    slideshow::SetPenPalette(slideshow::ShowPenColours());
}

void Report(std::vector<SeamState>& out) {
    out.push_back({"slideshow.pageDrawer", slideshow::GetPageDrawer() == &g_pageDrawer});
    out.push_back({"slideshow.penPalette", !slideshow::GetPenPalette().empty()});
}

}  // namespace

Binder SlideShowBinder() {
    return {"slideshow", Bind, Report};
}

}  // namespace composition::detail
