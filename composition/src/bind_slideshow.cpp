// The show's neighbours: its page drawer and the pen colours.
#include "composition/src/binders.h"
#include "docmodel/palettes.h"
#include "slideshow/page_drawer.h"
#include "slideshow/show_seams.h"

namespace composition::detail {

namespace {

slideshow::ShowPageDrawer g_pageDrawer;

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
