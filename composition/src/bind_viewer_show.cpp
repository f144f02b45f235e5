// The viewer's show: the viewer starts the show window, which reports its end and runs the print and
// about dialogs through the viewer's host. The viewer's shared back buffer goes when the viewer does.
#include "composition/src/binders.h"
#include "shell/viewer_app.h"
#include "slideshow/viewer_show.h"
#include "slideshow/show_seams.h"

namespace composition::detail {

namespace {

void Bind(const RootOptions&, SavedSlots& saved) {
    saved.Then(shell::ReleaseSharedBackBuffer);
    saved.Set(slideshow::GetShowHost, slideshow::SetShowHost, &slideshow::ViewerShowHost());
    // The viewer's show draws with the engine's render context.
    saved.Set(shell::SlideShow().start, [render = saved.engine().Render()](docmodel::CVelmarDoc& doc, int mode,
                                                                           const std::u16string& title,
                                                                           std::function<void()> ended) {
        slideshow::StartViewerShow(doc, mode, title, std::move(ended), render);
    });
}

void Report(std::vector<SeamState>& out) {
    out.push_back({"shell.slideShow", static_cast<bool>(shell::SlideShow().start)});
    out.push_back({"slideshow.showHost", slideshow::GetShowHost() == &slideshow::ViewerShowHost()});
}

}  // namespace

Binder ViewerShowBinder() {
    return {"viewer show", Bind, Report};
}

}  // namespace composition::detail
