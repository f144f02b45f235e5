#include "platform/syscolors.h"

namespace platform {

COLORREF GetSysColor(int index) {
    switch (index) {
        case COLOR_WINDOW:
        case COLOR_BTNHIGHLIGHT:
            return RGB(255, 255, 255);
        case COLOR_HIGHLIGHT:
            return RGB(0, 0, 128);
        case COLOR_BTNFACE:
        case COLOR_3DLIGHT:
            return RGB(192, 192, 192);
        case COLOR_BTNSHADOW:
        case COLOR_GRAYTEXT:
            return RGB(128, 128, 128);
        case COLOR_3DDKSHADOW:
            return RGB(64, 64, 64);
        default:
            return RGB(0, 0, 0);
    }
}

}  // namespace platform
