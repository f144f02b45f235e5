// The show's neighbour: the pen colours.
#include "composition/src/binders.h"
#include "slideshow/viewer_show.h"
#include "slideshow/show_seams.h"

namespace composition::detail {

namespace {

void Bind(Engine&, const RootOptions&, SavedSlots& saved) {
    saved.Then([old = slideshow::GetPenPalette()] { slideshow::SetPenPalette(old); });
    slideshow::SetPenPalette(slideshow::ShowPenColours());
}

void Report(const Engine&, std::vector<SeamState>& out) {
    out.push_back({"slideshow.penPalette", !slideshow::GetPenPalette().empty()});
}

}  // namespace

Binder SlideShowBinder() {
    return {"slideshow", Bind, Report};
}

}  // namespace composition::detail
