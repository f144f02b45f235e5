#include "platform/dc.h"
#include "platform/src/hatch.h"

namespace platform {

Brush Brush::Hatch(int style, COLORREF fore, COLORREF back, bool opaque) {
    // In transparent mode the gaps between the lines leave what is below.
    Bitmap b(8, 8, !opaque);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool on = detail::HatchOn(style, x, y);
            if (on || opaque) b.SetPixel(x, y, on ? fore : back);
        }
    return Brush::Pattern(b);
}

}  // namespace platform
