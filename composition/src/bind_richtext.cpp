// The rich-text engine's side of the document model: each document's font tables and format pool,
// and the face sets that stored attributes register.
#include "composition/src/binders.h"
#include "docmodel/doc_hooks.h"
#include "docmodel/native_reader.h"
#include "docmodel/text_services.h"
#include "docmodel/velmar_doc.h"
#include "platform/font.h"
#include "render/gdiplusfontcache.h"
#include "richtext/doc_text.h"
#include "richtext/font_tables.h"

namespace composition::detail {

namespace {
std::function<uint16_t(docmodel::CVelmarDoc&)> g_previousDefaultFontSet;
}

void BindRichText(const RootOptions& options) {
    g_previousDefaultFontSet = docmodel::Hooks().defaultFontSet;
    if (options.screenDpi > 0) platform::SetFixedScreenDpi(options.screenDpi);
    platform::InitFontService();
    richtext::InitUiFonts(1);
    docmodel::TextServicesMaker() = [] { return std::make_unique<richtext::ZDocTextEngine>(); };
    docmodel::NativeHooks().addFontFaceSet = [](docmodel::CVelmarDoc& doc, const std::string& face) {
        // An old attribute's face stands for Korean and Latin text alike.
        uint32_t scripts = 0;
        return static_cast<uint16_t>(
            doc.AddFontFaceSet({face, face, std::string()}, richtext::kFsFace1 | richtext::kFsFace2, 0, scripts));
    };
    docmodel::Hooks().defaultFontSet = [](docmodel::CVelmarDoc& doc) {
        uint32_t scripts = 0;
        return static_cast<uint16_t>(doc.AddFontFaceSet({}, 0, 0, scripts));
    };
}

void UnbindRichText() {
    docmodel::TextServicesMaker() = nullptr;
    docmodel::NativeHooks().addFontFaceSet = nullptr;
    docmodel::Hooks().defaultFontSet = std::move(g_previousDefaultFontSet);
    richtext::InitUiFonts(0);
    render::ZGdiplusFontCache::Instance().Clear();
    platform::ShutdownFontService();
}

void ReportRichText(std::vector<SeamState>& out) {
    out.push_back({"docmodel.TextServicesMaker", static_cast<bool>(docmodel::TextServicesMaker())});
    out.push_back({"docmodel.NativeHooks.addFontFaceSet", static_cast<bool>(docmodel::NativeHooks().addFontFaceSet)});
    out.push_back({"docmodel.Hooks.defaultFontSet", static_cast<bool>(docmodel::Hooks().defaultFontSet) &&
                                                         docmodel::TextServicesMaker()});
}

}  // namespace composition::detail
