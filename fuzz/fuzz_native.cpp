// The native presentation reader over arbitrary bytes, through the whole engine (so every object read
// gets its geometry recomputed): every file is read or refused, never a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/karchive.h"
#include "base/kfile.h"
#include "composition/root.h"
#include "docmodel/native_reader.h"

using base::KArchive;
using base::KMemoryFile;

namespace {

int ReadOne(const uint8_t* data, size_t size) {
    KMemoryFile file(std::span<const uint8_t>(data, size));
    KArchive archive(file, KArchive::load);
    docmodel::CVelmarDoc doc;
    docmodel::NativeFileExtras extras;
    const int result = docmodel::ReadNativeFile(doc, extras, archive, 0);
    if (result != 0 && result != docmodel::kNativeReadFailed && result != docmodel::kNativeNotOurs &&
        result != docmodel::kNativeTooNew)
        std::abort();
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One root for the whole run: making it per input costs far more than a read. It is never taken
    // down, and the process ends at once when the run is over: the root unbinds from caches that any
    // later input may have brought into being and that the exit handlers destroy first, and the
    // toolkit's application cannot be destroyed after them. Leaks are still checked input by input.
    static composition::EngineRoot& root = [] () -> composition::EngineRoot& {
        auto& made = *new composition::EngineRoot(composition::RootOptions{.screenDpi = 96});
        std::atexit([] {
            std::fflush(nullptr);
            std::_Exit(0);
        });
        return made;
    }();
    static_cast<void>(root);
    return ReadOne(data, size);
}
