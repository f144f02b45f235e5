// The page view's neighbours: the editing layer's least form until the editor binds its own, and the
// plain notes-text lines drawn with the painter's own fonts.
#include "composition/src/binders.h"
#include "render/seams.h"
#include "render/velmar_view.h"

namespace composition::detail {

namespace {

void BindView(const RootOptions&) {
    render::EditingSeams() = render::StandInEditingSeams();
    render::TextSeams().drawPlainTextLines = &render::DrawPlainTextLinesWithPainter;
}

void UnbindView() {
    render::EditingSeams() = {};
    render::TextSeams().drawPlainTextLines = nullptr;
}

void ReportView(std::vector<SeamState>& out) {
    const render::ViewEditingSeams& e = render::EditingSeams();
    out.push_back({"render.viewEditing", e.drawObjectOffset && e.recalcAndInvalidate && e.revalidateConnector &&
                                             e.refreshSelectionArea && e.getSelectionOrigin && e.buildDrawPath});
    out.push_back({"render.drawPlainTextLines",
                   BoundTo(render::TextSeams().drawPlainTextLines, &render::DrawPlainTextLinesWithPainter)});
}

}  // namespace

extern const Binder kViewBinder{"view", &BindView, &UnbindView, &ReportView};

}  // namespace composition::detail
