// Feeds arbitrary bytes to the EMF player and plays what it accepts into a small surface.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/dc.h"
#include "platform/font.h"
#include "platform/metafile.h"

// Text records start the toolkit for fonts: headless, as the tests run it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    (void)platform::QueryMetafile(bytes);
    {
        platform::Bitmap target(32, 32);
        platform::DeviceContext dc(target);
        (void)platform::PlayEnhMetafile(dc, bytes, RECT{0, 0, 32, 32});
    }
    // Text records start the font service; it ends with each input, before the toolkit's exit handlers.
    platform::ShutdownFontService();
    return 0;
}
