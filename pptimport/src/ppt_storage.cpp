#include "pptimport/ppt_storage.h"

namespace pptimport {

// Bound to the compound-file layer once it is in place; until then no file opens.
std::unique_ptr<PptStorage> OpenPptStorage(const std::string&) {
    return nullptr;
}

}  // namespace pptimport
