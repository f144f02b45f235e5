// The renderer's side of the model: the colour that stands for a fill, and the program pictures the
// engine's render context keeps. The vector-pattern library the motif fills
// draw from is one of the environment's program-wide objects (bind_shell.cpp).
#include "composition/src/binders.h"
#include "docmodel/context.h"
#include "geometry/velmardraw.h"
#include "platform/services.h"
#include "render/context.h"
#include "render/fill_helpers.h"
#include "render/object_drawing.h"
#include "render/pattern_fill.h"

namespace composition::detail {

namespace {

bool FillSolidColour(const docmodel::FillRecord& fill, docmodel::ColorRecord& out) {
    // Hatch spacing is reckoned at 100 % on the screen: the model asks without a view.
    static const geometry::CVelmarDraw draw;
    out = render::GetFillSolidColor(draw, fill);
    return true;
}

void Bind(Engine& engine, const RootOptions&, SavedSlots& saved) {
    // The pictures the renderers keep go last, after every seam that may draw them.
    saved.Then([render = engine.Render()] { render->pictures = {}; });
    engine.Docs()->hooks.fillSolidColour = FillSolidColour;
}

void Report(const Engine& engine, std::vector<SeamState>& out) {
    out.push_back({"docmodel.fillSolidColour", BoundTo(engine.Docs()->hooks.fillSolidColour, &FillSolidColour)});
}

}  // namespace

Binder RenderBinder() {
    return {"render", Bind, Report};
}

}  // namespace composition::detail
