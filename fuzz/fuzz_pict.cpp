// Macintosh pictures, as PowerPoint files hold them, drawn into bitmap files from arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "pptimport/src/pict_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)pptimport::PictBitmapFile(std::span<const uint8_t>(data, size));
    return 0;
}
