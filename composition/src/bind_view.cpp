// The page view's neighbours: the plain notes-text lines drawn with the painter's own fonts, and the
// model's design templates and page forms.
#include "composition/src/binders.h"
#include "docmodel/designs.h"
#include "docmodel/velmar_doc.h"
#include "platform/codepage.h"
#include "render/seams.h"
#include "render/velmar_view.h"

namespace composition::detail {

namespace {

void BindView(const RootOptions&) {
    render::TextSeams().drawPlainTextLines = &render::DrawPlainTextLinesWithPainter;
    // The design is named as the design catalogue names it; slide -1 asks for every slide.
    render::TemplateSeams().loadDesignTemplate = [](docmodel::CVelmarDoc& doc, const std::u16string& name,
                                                    int slide) {
        return docmodel::LoadDesignTemplate(doc, slide < 0, slide < 0 ? 0 : slide,
                                            platform::FromUtf16(name, platform::CodePage::Utf8));
    };
    render::TemplateSeams().applyPageform = [](docmodel::CVelmarDoc& doc, int form) {
        return docmodel::ApplyPageform(doc, form, -1);
    };
}

void UnbindView() {
    render::TextSeams().drawPlainTextLines = nullptr;
    render::TemplateSeams() = {};
}

void ReportView(std::vector<SeamState>& out) {
    out.push_back({"render.drawPlainTextLines",
                   BoundTo(render::TextSeams().drawPlainTextLines, &render::DrawPlainTextLinesWithPainter)});
    out.push_back({"render.templates",
                   render::TemplateSeams().loadDesignTemplate && render::TemplateSeams().applyPageform});
}

}  // namespace

extern const Binder kViewBinder{"view", &BindView, &UnbindView, &ReportView};

}  // namespace composition::detail
