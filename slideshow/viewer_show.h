#pragma once
// The viewer's show: a presentation opened by the viewer plays in the full-screen show window, whose
// end goes back to the viewer and whose menu prints through the viewer's print dialog.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/records.h"
#include "render/fwd.h"

namespace docmodel {
class CVelmarDoc;
}

namespace slideshow {

class ShowContext;

// Starts the show window on `doc` with `context` and a host of its own for this show: the host runs the
// print dialog over `doc` on the context's services and `ended` once the window has gone. The show
// draws, and its print command prints, with `render`.
void StartViewerShow(const std::shared_ptr<ShowContext>& context, docmodel::CVelmarDoc& doc, int mode,
                     const std::u16string& title, std::function<void()> ended,
                     std::shared_ptr<render::RenderContext> render = nullptr);
// The show's pen colours: the pen-colour palette the environment read from "pencolor.pal". When that
// file could not be read (which the environment has told), the 24 built-in colours keep the pens usable.
std::vector<docmodel::ColorEntry> ShowPenColours();

}  // namespace slideshow
