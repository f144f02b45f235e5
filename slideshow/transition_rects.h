#pragma once
// Rectangles of the strip and band transitions.
#include "types/wintypes.h"

namespace slideshow {

// The two rectangles around `r` towards a corner (kinds 5..8); kinds 1..4 give r itself and FALSE.
BOOL TransitionRects(int kind, const RECT* r, int width, int height, RECT* out1, RECT* out2);
// The strips the split transitions (types 7, 8; directions 0, 1) uncover at step `step` of `total`:
// one of each half. FALSE for another type; another direction leaves both rectangles as they are.
BOOL SplitRects(int type, int direction, int width, int height, RECT* update, RECT* previous, int total,
                int step);
// Build-effect categories 8 and 9 keep their own pace; the others are fitted to a duration.
BOOL EffectTypeIsTimed(int effectType);

}  // namespace slideshow
