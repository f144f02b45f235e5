#pragma once
// The desktop's colours of buttons, windows and selections by their system numbers. The program draws
// its own controls, so these are the one fixed scheme it paints them in.
#include "types/wintypes.h"

namespace platform {

enum : int {
    COLOR_WINDOW = 5,
    COLOR_HIGHLIGHT = 13,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
};

// Black for a number outside the scheme.
COLORREF GetSysColor(int index);

}  // namespace platform
