#include "geometry/screen.h"

namespace geometry {
namespace {
int gScreenDpi = 96;
ScreenDpiSource gSource = nullptr;
}  // namespace

int GetScreenLogPixelsY() {
    if (gSource) {
        const int dpi = gSource();
        if (dpi > 0) return dpi;
    }
    return gScreenDpi;
}
void SetScreenLogPixelsYSource(ScreenDpiSource source) {
    gSource = source;
}
ScreenDpiSource GetScreenLogPixelsYSource() {
    return gSource;
}
void SetScreenLogPixelsY(int dpi) {
    if (dpi > 0) gScreenDpi = dpi;
}

}  // namespace geometry
