// The import's reader of Macintosh pictures that hold one pixel map, on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "pptimport/src/pict_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)pptimport::PictBitmapAsBmp(std::span<const uint8_t>(data, size));
    return 0;
}
