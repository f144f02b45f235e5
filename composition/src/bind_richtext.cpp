// The rich-text engine's side of the document model: the font service and the interface fonts, each
// document's font tables and format pool, and the face sets that stored attributes register.
#include "composition/src/binders.h"
#include "docmodel/context.h"
#include "docmodel/velmar_doc.h"
#include "platform/font.h"
#include "render/gdiplusfontcache.h"
#include "richtext/doc_text.h"
#include "richtext/font_tables.h"

namespace composition::detail {

namespace {

std::unique_ptr<docmodel::DocTextServices> MakeTextServices() {
    return std::make_unique<richtext::ZDocTextEngine>();
}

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
    richtext::InitUiFonts(1);
    saved.Then([] {
        richtext::InitUiFonts(0);
        render::ZGdiplusFontCache::Instance().Clear();
        platform::ShutdownFontService();
    });
    docmodel::Context& docs = *engine.Docs();
    docs.textServices = MakeTextServices;
    docs.native.addFontFaceSet = AddFontFaceSet;
    docs.hooks.defaultFontSet = DefaultFontSet;
}

void Report(const Engine& engine, std::vector<SeamState>& out) {
    using Maker = std::unique_ptr<docmodel::DocTextServices>();
    const docmodel::Context& docs = *engine.Docs();
    out.push_back({"docmodel.TextServicesMaker", BoundTo<Maker>(docs.textServices, &MakeTextServices)});
    out.push_back({"docmodel.NativeHooks.addFontFaceSet", BoundTo(docs.native.addFontFaceSet, &AddFontFaceSet)});
    out.push_back({"docmodel.Hooks.defaultFontSet", BoundTo(docs.hooks.defaultFontSet, &DefaultFontSet)});
}

}  // namespace

Binder RichTextBinder() {
    return {"richtext", Bind, Report};
}

}  // namespace composition::detail
