// Macintosh pictures, as PowerPoint files hold them, drawn into bitmap files from arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/font.h"
#include "pptimport/src/records/pict_picture.h"

// Text records start the toolkit for fonts: headless, as the tests run it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)pptimport::PictBitmapFile(std::span<const uint8_t>(data, size));
    // Text records start the font service; it ends with each input, before the toolkit's exit handlers.
    platform::ShutdownFontService();
    return 0;
}
