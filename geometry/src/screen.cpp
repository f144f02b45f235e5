#include "geometry/screen.h"

namespace geometry {
namespace {
int gScreenDpi = 96;
}

int GetScreenLogPixelsY() {
    return gScreenDpi;
}
void SetScreenLogPixelsY(int dpi) {
    if (dpi > 0) gScreenDpi = dpi;
}

}  // namespace geometry
