// The viewer's show: the viewer starts the show window on the engine's show context; the window reports
// its end and runs the print and about dialogs through a host of the viewer's.
#include "composition/viewer_show.h"

#include "shell/viewer_app.h"
#include "slideshow/context.h"
#include "slideshow/viewer_show.h"

namespace composition {

shell::SlideShowSeam ViewerShow(const Engine& engine) {
    return {[context = engine.Show(), render = engine.Render()](docmodel::CVelmarDoc& doc, int mode, const std::u16string& title,
                                      std::function<void()> ended) {
        slideshow::StartViewerShow(context, doc, mode, title, std::move(ended), render);
    }};
}

}  // namespace composition
