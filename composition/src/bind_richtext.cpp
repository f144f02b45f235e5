// The rich-text engine's side of the document model: the font service and the engine's installed-font
// list, each document's font tables and format pool over the engine's text context, and the face sets
// that stored attributes register.
#include "composition/src/binders.h"
#include "docmodel/context.h"
#include "docmodel/velmar_doc.h"
#include "platform/font.h"
#include "render/context.h"
#include "richtext/doc_text.h"
#include "richtext/context.h"
#include "richtext/font_tables.h"

namespace composition::detail {

namespace {

// Each document's text engine over the engine's text context.
struct MakeTextServices {
    std::shared_ptr<richtext::TextContext> text;
    std::unique_ptr<docmodel::DocTextServices> operator()() const {
        return std::make_unique<richtext::ZDocTextEngine>(text);
    }
};

// An old attribute's face stands for Korean and Latin text alike.
uint16_t AddFontFaceSet(docmodel::CVelmarDoc& doc, const std::string& face) {
    uint32_t scripts = 0;
    return static_cast<uint16_t>(
        doc.AddFontFaceSet({face, face, std::string()}, richtext::kFsFace1 | richtext::kFsFace2, 0, scripts));
}

uint16_t DefaultFontSet(docmodel::CVelmarDoc& doc) {
    uint32_t scripts = 0;
    return static_cast<uint16_t>(doc.AddFontFaceSet({}, 0, 0, scripts));
}

// The screen binder, before this one, has fixed the resolution the fonts are made at.
void Bind(Engine& engine, const RootOptions&, SavedSlots& saved) {
    platform::InitFontService();
    const std::shared_ptr<richtext::TextContext>& text = engine.Text();
    text->BuildFontList();
    saved.Then([text, render = engine.Render()] {
        text->FreeFonts();
        render->ClearFonts();
        platform::ShutdownFontService();
    });
    docmodel::Context& docs = *engine.Docs();
    docs.textServices = MakeTextServices{text};
    docs.native.addFontFaceSet = AddFontFaceSet;
    docs.hooks.defaultFontSet = DefaultFontSet;
}

void Report(const Engine& engine, std::vector<SeamState>& out) {
    const docmodel::Context& docs = *engine.Docs();
    out.push_back({"docmodel.TextServicesMaker", docs.textServices.target<MakeTextServices>() != nullptr});
    out.push_back({"docmodel.NativeHooks.addFontFaceSet", BoundTo(docs.native.addFontFaceSet, &AddFontFaceSet)});
    out.push_back({"docmodel.Hooks.defaultFontSet", BoundTo(docs.hooks.defaultFontSet, &DefaultFontSet)});
}

}  // namespace

Binder RichTextBinder() {
    return {"richtext", Bind, Report};
}

}  // namespace composition::detail
