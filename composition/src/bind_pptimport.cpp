// PowerPoint files into documents: the document's import seam goes to the converter.
#include "composition/src/binders.h"
#include "docmodel/doc_hooks.h"
#include "platform/codepage.h"
#include "pptimport/ppt_convert.h"

namespace composition::detail {

namespace {

int ImportThroughConverter(docmodel::CVelmarDoc& doc, const std::u16string& path, int mode, void* progress,
                           std::string& message, uint32_t& messageId) {
    return pptimport::ImportPowerPointFile(doc, platform::FromUtf16(path, platform::CodePage::Utf8), nullptr,
                                           message, static_cast<uint32_t>(mode),
                                           static_cast<pptimport::IImportProgress*>(progress), &messageId);
}

void Bind(const RootOptions&, SavedSlots& saved) {
    saved.Set(docmodel::Hooks().importPowerPoint, ImportThroughConverter);
}

void Report(std::vector<SeamState>& out) {
    out.push_back({"docmodel.importPowerPoint", BoundTo(docmodel::Hooks().importPowerPoint, &ImportThroughConverter)});
    // The converter stores texts through its own storage sink unless a test puts another in.
    out.push_back({"pptimport.textSink", pptimport::CurrentPptTextSink() != nullptr});
}

}  // namespace

Binder PptImportBinder() {
    return {"pptimport", Bind, Report};
}

}  // namespace composition::detail
