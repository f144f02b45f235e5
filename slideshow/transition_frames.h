#pragma once
// Frames of the fly-in (type 3) and band (type 4) transitions, over the show's site and the small state
// the driver keeps between frames.
#include "types/wintypes.h"

namespace slideshow {

class ITransitionEngineSite;

struct TransitionFrameState {
    int frame = 0;  // already advanced by the driver: 1..total
    int total = 1;
    POINT position{};       // fly: where the page is now
    RECT update{};          // painted from the compose bitmap (fly) or the new slide (band)
    RECT previousUpdate{};  // band: the second rectangle
};

// Where a picture of w x h at (x, y) starts, just outside a client area of clientW x clientH, to fly in
// from direction 1..8; (x, y) for another direction.
POINT FlyInStartPoint(int w, int h, int x, int y, int direction, int clientW, int clientH);
// One fly-in frame of the page rectangle `page` (direction 1..8). On the last frame the counter goes one
// past the total and the whole client area is invalidated for the final repaint.
void StepFlyTransition(ITransitionEngineSite* site, TransitionFrameState* state, const RECT& page,
                       int direction);
// One band frame (direction 1..8): the band, or the two rectangles around a corner band.
void StepBandTransition(ITransitionEngineSite* site, TransitionFrameState* state, int direction);

}  // namespace slideshow
