// The PowerPoint reader on an arbitrary "PowerPoint Document" stream. The first four bytes give the
// current edit's offset (what the "Current User" stream would hold); the rest is the stream. What was
// read is then converted into a document.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "docmodel/velmar_doc.h"
#include "pptimport/ppt_convert.h"
#include "pptimport/ppt_reader.h"
#include "pptimport/ppt_summary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    std::vector<uint8_t> currentUser(20, 0);
    for (int i = 0; i < 4; ++i) currentUser[16 + i] = data[i];
    auto storage = std::make_unique<pptimport::MemoryPptStorage>();
    storage->Put("Current User", currentUser);
    storage->Put("PowerPoint Document", std::vector<uint8_t>(data + 4, data + size));
    pptimport::CPowerPointReader reader;
    if (reader.OpenStorage(std::move(storage), "fuzz.ppt") != 0) return 0;
    for (int32_t i = 0; i < reader.GetSlideListCount(); ++i)
        if (const auto* page = reader.GetSlidePage(i)) {
            (void)pptimport::CountShapes(*page);
            (void)pptimport::PageTexts(*page);
            for (int t = 0; t < 9; ++t) (void)page->FindStyle(t, false);
        }
    docmodel::CVelmarDoc doc;
    (void)pptimport::ConvertPowerPoint(doc, reader, "fuzz.ppt", 0, nullptr);
    return 0;
}
