// The renderer's side of the model: the colour that stands for a fill, the fill and line steps of
// table drawing, and the icons the object renderers keep. The vector-pattern library the motif fills
// draw from is one of the environment's program-wide objects (bind_shell.cpp).
#include "composition/src/binders.h"
#include "docmodel/doc_hooks.h"
#include "geometry/velmardraw.h"
#include "platform/services.h"
#include "render/fill_helpers.h"
#include "render/object_drawing.h"
#include "render/pattern_fill.h"
#include "render/table_drawing.h"

using render::TableSeams;

namespace composition::detail {

namespace {

void BindRender(const RootOptions&) {
    docmodel::Hooks().fillSolidColour = [](const docmodel::FillRecord& fill, docmodel::ColorRecord& out) {
        // Hatch spacing is reckoned at 100 % on the screen: the model asks without a view.
        static const geometry::CVelmarDraw draw;
        out = render::GetFillSolidColor(draw, fill);
        return true;
    };
    TableSeams().fillRect = &render::FillTableRect;
    TableSeams().strokeLine = &render::StrokeTableLine;
}

void UnbindRender() {
    docmodel::Hooks().fillSolidColour = nullptr;
    TableSeams().fillRect = nullptr;
    TableSeams().strokeLine = nullptr;
    render::FreeRenderImages();
}

void ReportRender(std::vector<SeamState>& out) {
    out.push_back({"docmodel.fillSolidColour", static_cast<bool>(docmodel::Hooks().fillSolidColour)});
    out.push_back({"render.table.fillRect", static_cast<bool>(TableSeams().fillRect)});
    out.push_back({"render.table.strokeLine", static_cast<bool>(TableSeams().strokeLine)});
}

}  // namespace

extern const Binder kRenderBinder{"render", &BindRender, &UnbindRender, &ReportRender};

}  // namespace composition::detail
