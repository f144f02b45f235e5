// Feeds arbitrary bytes to the vector-pattern file reader and draws what it reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/dc.h"
#include "platform/font.h"
#include "render/painter.h"
#include "render/pattern_fill.h"

// Selects the offscreen platform once at start-up; each input is then parsed, and its first eight
// patterns are painted into one 32 by 32 bitmap. Inputs that yield no pattern return before any
// drawing object is made.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const render::PatternFileRead read = render::ReadPatternBytes(std::span<const uint8_t>(data, size));
    if (read.patterns.empty()) return 0;
    platform::SetFixedScreenDpi(96);
    platform::Bitmap image(32, 32);
    platform::DeviceContext dc(image);
    render::KPainter painter(&dc, FALSE);
    // The cap bounds the time spent on files with many patterns.
    for (size_t i = 0; i < read.patterns.size() && i < 8; ++i) {
        const auto& p = read.patterns[i];
        // The pattern's own width and height go in as read.
        render::DrawVectorPattern(painter, &p, {2, 2, 30, 30}, {0, 0}, {p.width, p.height}, 1);
    }
    return 0;
}
