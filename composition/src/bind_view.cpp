// The page view's neighbours: the model's design templates and page forms.
#include "composition/src/binders.h"
#include "docmodel/designs.h"
#include "docmodel/velmar_doc.h"
#include "platform/codepage.h"
#include "render/seams.h"
#include "render/velmar_view.h"

namespace composition::detail {

namespace {

// The design is named as the design catalogue names it; slide -1 asks for every slide.
int LoadDesignTemplate(docmodel::CVelmarDoc& doc, const std::u16string& name, int slide) {
    return docmodel::LoadDesignTemplate(doc, slide < 0, slide < 0 ? 0 : slide,
                                        platform::FromUtf16(name, platform::CodePage::Utf8));
}

int ApplyPageform(docmodel::CVelmarDoc& doc, int form) {
    return docmodel::ApplyPageform(doc, form, -1);
}

void Bind(Engine&, const RootOptions&, SavedSlots& saved) {
    saved.Set(render::TemplateSeams().loadDesignTemplate, LoadDesignTemplate);
    saved.Set(render::TemplateSeams().applyPageform, ApplyPageform);
}

void Report(const Engine&, std::vector<SeamState>& out) {
    out.push_back({"render.templates", BoundTo(render::TemplateSeams().loadDesignTemplate, &LoadDesignTemplate) &&
                                           BoundTo(render::TemplateSeams().applyPageform, &ApplyPageform)});
}

}  // namespace

Binder ViewBinder() {
    return {"view", Bind, Report};
}

}  // namespace composition::detail
