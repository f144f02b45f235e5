// The screen resolution, bound first: one cache, the painters' one, which geometry reads and the
// model copies.
#include "composition/src/binders.h"
#include "docmodel/context.h"
#include "geometry/screen.h"
#include "platform/font.h"
#include "render/seams.h"

namespace composition::detail {

namespace {

int CachedScreenDpi() {
    return GetScreenLogPixelsY(FALSE, nullptr);
}

// First of all binders: every later one may lay out or draw at the screen's resolution.
void Bind(Engine& engine, const RootOptions& options, SavedSlots& saved) {
    if (options.screenDpi > 0) {
        platform::SetFixedScreenDpi(options.screenDpi);
        saved.Then([] {
            platform::SetFixedScreenDpi(0);
            GetScreenLogPixelsY(TRUE, nullptr);
        });
    }
    const int dpi = GetScreenLogPixelsY(TRUE, nullptr);
    saved.Set(geometry::GetScreenLogPixelsYSource, geometry::SetScreenLogPixelsYSource,
              geometry::ScreenDpiSource(CachedScreenDpi));
    engine.Docs()->environment.screenDpi = dpi;
}

void Report(const Engine& engine, std::vector<SeamState>& out) {
    const int dpi = GetScreenLogPixelsY(FALSE, nullptr);
    out.push_back({"environment.screenDpi", engine.Docs()->environment.screenDpi == dpi});
    out.push_back({"geometry.screenLogPixelsY", geometry::GetScreenLogPixelsYSource() == CachedScreenDpi});
    out.push_back({"render.screenLogPixelsY", dpi > 0});
}

}  // namespace

Binder ScreenBinder() {
    return {"screen resolution", Bind, Report};
}

}  // namespace composition::detail
