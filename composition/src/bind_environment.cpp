// The screen resolution every library works at: asked of the screen once, or fixed by the caller
// (tests use 96), and handed to each library that keeps its own copy.
#include "composition/src/binders.h"
#include "docmodel/environment.h"
#include "geometry/screen.h"
#include "platform/font.h"
#include "render/seams.h"

namespace composition::detail {
namespace {

int g_boundDpi = 0;
int g_savedDocDpi = 96;

void Bind(const RootOptions& options) {
    if (options.screenDpi > 0) platform::SetFixedScreenDpi(options.screenDpi);
    g_boundDpi = platform::ScreenLogPixelsY();
    g_savedDocDpi = docmodel::Environment().screenDpi;
    docmodel::Environment().screenDpi = g_boundDpi;
    geometry::SetScreenLogPixelsY(g_boundDpi);
    GetScreenLogPixelsY(TRUE, nullptr);
}

void Unbind() {
    platform::SetFixedScreenDpi(0);
    docmodel::Environment().screenDpi = g_savedDocDpi;
    geometry::SetScreenLogPixelsY(96);
    g_boundDpi = 0;
}

void Report(std::vector<SeamState>& out) {
    const int dpi = g_boundDpi;
    out.push_back({"environment.screenDpi", dpi > 0 && docmodel::Environment().screenDpi == dpi});
    out.push_back({"geometry.screenLogPixelsY", dpi > 0 && geometry::GetScreenLogPixelsY() == dpi});
    out.push_back({"render.screenLogPixelsY", dpi > 0 && GetScreenLogPixelsY(FALSE, nullptr) == dpi});
}

}  // namespace

Binder EnvironmentBinder() {
    return {"environment", Bind, Unbind, Report};
}

}  // namespace composition::detail
