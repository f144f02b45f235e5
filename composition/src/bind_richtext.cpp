// The rich-text engine's side of the document model: the font service and the engine's installed-font
// list, each document's font tables and format pool over the engine's text context, and the face sets
// that stored attributes register.
#include "composition/src/binders.h"
#include "docmodel/doc_hooks.h"
#include "docmodel/native_reader.h"
#include "docmodel/text_services.h"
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
        docmodel::FreeDocumentGlobals();
        render->ClearFonts();
        platform::ShutdownFontService();
    });
    saved.Set(docmodel::TextServicesMaker(), MakeTextServices{text});
    saved.Set(docmodel::NativeHooks().addFontFaceSet, AddFontFaceSet);
    saved.Set(docmodel::Hooks().defaultFontSet, DefaultFontSet);
}

void Report(const Engine&, std::vector<SeamState>& out) {
    out.push_back({"docmodel.TextServicesMaker", docmodel::TextServicesMaker().target<MakeTextServices>() != nullptr});
    out.push_back({"docmodel.NativeHooks.addFontFaceSet", BoundTo(docmodel::NativeHooks().addFontFaceSet, &AddFontFaceSet)});
    out.push_back({"docmodel.Hooks.defaultFontSet", BoundTo(docmodel::Hooks().defaultFontSet, &DefaultFontSet)});
}

}  // namespace

Binder RichTextBinder() {
    return {"richtext", Bind, Report};
}

}  // namespace composition::detail
