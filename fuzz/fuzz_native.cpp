// The native presentation reader over arbitrary bytes, through the whole engine (so every object read
// gets its geometry recomputed): every file is read or refused, never a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/karchive.h"
#include "base/kfile.h"
#include "docmodel/native_reader.h"
#include "fuzz/engine_root.h"

using base::KArchive;
using base::KMemoryFile;

namespace {

int ReadOne(const uint8_t* data, size_t size) {
    KMemoryFile file(std::span<const uint8_t>(data, size));
    KArchive archive(file, KArchive::load);
    docmodel::CVelmarDoc doc(fuzz::EngineRoot().Docs());
    docmodel::NativeFileExtras extras;
    const int result = docmodel::ReadNativeFile(doc, extras, archive, 0);
    if (result != 0 && result != docmodel::kNativeReadFailed && result != docmodel::kNativeNotOurs &&
        result != docmodel::kNativeTooNew)
        std::abort();
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EngineRoot();
    return ReadOne(data, size);
}
