// The native presentation reader over arbitrary bytes, through the whole engine (so every object read
// gets its geometry recomputed): every file is read or refused, never a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "base/karchive.h"
#include "base/kfile.h"
#include "composition/root.h"
#include "docmodel/native_reader.h"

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

std::optional<composition::EngineRoot> root;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One root for the whole run: making it per input costs far more than a read. It goes at exit
    // before the globals that its first read brought into being, which it unbinds from.
    if (root) return ReadOne(data, size);
    root.emplace(composition::RootOptions{.screenDpi = 96});
    ReadOne(data, size);
    std::atexit([] { root.reset(); });
    return 0;
}
