// PowerPoint files into documents: the converter is the reader that the root hands down.
#include "composition/readers.h"
#include "composition/src/binders.h"
#include "pptimport/ppt_convert.h"

namespace composition {

shell::DocumentReaders FileReaders() {
    return {.powerPoint = pptimport::ReadPowerPointFile};
}

namespace detail {

namespace {

void Bind(Engine&, const RootOptions&, SavedSlots&) {}

void Report(const Engine&, std::vector<SeamState>& out) {
    // The converter stores texts through its own storage sink unless a test puts another in.
    out.push_back({"pptimport.textSink", pptimport::CurrentPptTextSink() != nullptr});
}

}  // namespace

Binder PptImportBinder() {
    return {"pptimport", Bind, Report};
}

}  // namespace detail

}  // namespace composition
