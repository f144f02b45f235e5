// PowerPoint files into documents: the document's import seam goes to the converter.
#include "composition/src/binders.h"
#include "docmodel/doc_hooks.h"
#include "platform/codepage.h"
#include "pptimport/ppt_convert.h"

namespace composition::detail {

namespace {

int ImportThroughConverter(docmodel::CVelmarDoc& doc, const std::u16string& path, int mode, void* progress,
                           std::string& message) {
    return pptimport::ImportPowerPointFile(doc, platform::FromUtf16(path, platform::CodePage::Utf8), nullptr,
                                           message, static_cast<uint32_t>(mode),
                                           static_cast<pptimport::IImportProgress*>(progress));
}

decltype(docmodel::DocHooks::importPowerPoint) saved;

void Bind(const RootOptions&) {
    saved = docmodel::Hooks().importPowerPoint;
    docmodel::Hooks().importPowerPoint = ImportThroughConverter;
}

void Unbind() {
    docmodel::Hooks().importPowerPoint = saved;
}

using ImportFn = int (*)(docmodel::CVelmarDoc&, const std::u16string&, int, void*, std::string&);

void Report(std::vector<SeamState>& out) {
    const auto* fn = docmodel::Hooks().importPowerPoint.target<ImportFn>();
    out.push_back({"docmodel.importPowerPoint", fn && *fn == ImportThroughConverter});
}

}  // namespace

const Binder kPptImportBinder = {"pptimport", Bind, Unbind, Report};

}  // namespace composition::detail
