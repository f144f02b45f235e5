/*
 * Works out where a flying page or a revealed band lies at the current frame and asks the site to
 * repaint there. Both step functions turn the frame count of the shared state into a zero-based
 * step and store the resulting rectangles back in it. The fly step also carries the page position
 * from one call to the next, so its calls must follow in frame order.
 */
#include "slideshow/transition_frames.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "render/kbitmap.h"
#include "slideshow/frame_renderers.h"
#include "slideshow/site.h"
#include "slideshow/transition_rects.h"

namespace slideshow {

// The picture starts just outside the window: with w = 50, direction 1 gives x = -50, so its right
// edge touches x = 0. Directions 1 to 4 keep the home coordinate on the other axis, 5 to 8 start
// beyond a corner.
POINT FlyInStartPoint(int w, int h, int x, int y, int direction, int clientW, int clientH) {
    switch (direction) {
        case 1:
            return POINT{-w, y};
        case 2:
            return POINT{clientW, y};
        case 3:
            return POINT{x, -h};
        case 4:
            return POINT{x, clientH};
        case 5:
            return POINT{-w, -h};
        case 6:
            return POINT{clientW, -h};
        case 7:
            return POINT{-w, clientH};
        case 8:
            return POINT{clientW, clientH};
        default:
            return POINT{x, y};
    }
}

void StepFlyTransition(ITransitionEngineSite* site, TransitionFrameState* state, const RECT& page,
                       int direction) {
    if (!site || !state) return;
    const SIZE size = site->GetSize();
    if (state->frame >= state->total) {
        // Past the last step the count still advances, but it stops at the largest int, since one
        // more would overflow.
        if (state->frame < std::numeric_limits<int>::max()) ++state->frame;
        const RECT all{0, 0, size.cx, size.cy};
        site->InvalidateRect(&all);
        return;
    }
    const RECT client{0, 0, size.cx, size.cy};
    // Frames 0 and 1 both give step 0. Home is (0, 0), so the position is an offset, to which
    // page.left and page.top are added below.
    state->position = FlyStepPosition(POINT{0, 0}, state->position, site->GetNewSlideBitmap(), client,
                                      direction, state->total, std::max(state->frame, 1) - 1);
    CopyBitmapRectToNew(page.left, page.top, page.right, page.bottom, site->GetNewSlideBitmap(),
                        site->GetComposeBitmap());
    // Page rectangles come from slide records: reckon in 64 bits and keep the result in range.
    const auto clamp = [](int64_t v) {
        return static_cast<LONG>(std::clamp<int64_t>(v, std::numeric_limits<LONG>::min(),
                                                     std::numeric_limits<LONG>::max()));
    };
    const int64_t x = int64_t{state->position.x} + page.left, y = int64_t{state->position.y} + page.top;
    state->update = RECT{clamp(x), clamp(y), clamp(x + (int64_t{page.right} - page.left)),
                         clamp(y + (int64_t{page.bottom} - page.top))};
    site->SetUpdateRect(&state->update);
    site->InvalidateRect(&state->update);
}

void StepBandTransition(ITransitionEngineSite* site, TransitionFrameState* state, int direction) {
    if (!site || !state) return;
    const SIZE size = site->GetSize();
    // BandRect leaves its output alone for an unknown direction, so the band has to start out
    // empty.
    RECT band{};
    BandRect(site->GetNewSlideBitmap(), direction, state->total, std::max(state->frame, 1) - 1, &band);
    RECT first{}, second{};
    // Directions 5 to 8 change an L-shaped area made of two rectangles. Both are invalidated, but
    // only the first goes to SetUpdateRect.
    if (TransitionRects(direction, &band, size.cx, size.cy, &first, &second)) {
        state->update = first;
        state->previousUpdate = second;
        site->SetUpdateRect(&first);
        site->InvalidateRect(&first);
        site->InvalidateRect(&second);
    } else {
        state->update = band;
        state->previousUpdate = band;
        site->SetUpdateRect(&band);
        site->InvalidateRect(&band);
    }
}

}  // namespace slideshow
