// The viewer's show: the viewer starts the show window, which reports its end and runs the print and
// about dialogs through the viewer's host. The viewer's shared back buffer goes when the viewer does.
#include "composition/src/binders.h"
#include "shell/viewer_app.h"
#include "slideshow/viewer_show.h"
#include "slideshow/show_seams.h"

namespace composition::detail {

namespace {

void Bind(Engine&, const RootOptions&, SavedSlots& saved) {
    saved.Then(shell::ReleaseSharedBackBuffer);
    saved.Set(slideshow::GetShowHost, slideshow::SetShowHost, &slideshow::ViewerShowHost());
    saved.Set(shell::SlideShow().start, &slideshow::StartViewerShow);
}

void Report(const Engine&, std::vector<SeamState>& out) {
    out.push_back({"shell.slideShow", BoundTo(shell::SlideShow().start, &slideshow::StartViewerShow)});
    out.push_back({"slideshow.showHost", slideshow::GetShowHost() == &slideshow::ViewerShowHost()});
}

}  // namespace

Binder ViewerShowBinder() {
    return {"viewer show", Bind, Report};
}

}  // namespace composition::detail
