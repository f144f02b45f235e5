#pragma once
// What an import is given by whoever starts it: the program's engine fills one for every import it
// hands out; an import given none holds the defaults, its own.
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class Services;
class TemporaryFiles;
}  // namespace platform

namespace pptimport {

class PptTextSink;

struct ImportContext {
    // The defaults: texts in their storage form, no guide setting kept, services and temporary files
    // of the import's own.
    ImportContext();

    // The system's services: the temporary folder the trace goes to when asked for, the path policy
    // that linked media paths go through. Null: a services object of the import's own.
    platform::Services* services = nullptr;
    // Where converted texts go; null: they are converted and dropped.
    std::shared_ptr<PptTextSink> textSink;
    // The program setting "GuideLineShow" that an import sets from its file; unset, it is not kept.
    std::function<void(uint16_t)> guideLineShow;
    // The running numbers of the files an import writes (pictures, spill files), shared by every
    // import given the same; null: numbers of the import's own.
    std::shared_ptr<platform::TemporaryFiles> temporaryFiles;
};

}  // namespace pptimport
