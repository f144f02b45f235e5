/*
 * Works out which parts of the window change in one step of a band or split transition. The
 * functions keep no state: TransitionRects extends a corner band to the window's edges, and
 * SplitRects compares the piece sizes of two neighbouring steps and returns the strips between
 * them.
 */
#include "slideshow/transition_rects.h"

#include "slideshow/frame_renderers.h"

namespace slideshow {

// TRUE means that both outputs count. Kinds 1 to 4 copy the band to out1 and return FALSE; an
// unknown kind leaves both outputs empty, and a null pointer leaves them untouched.
BOOL TransitionRects(int kind, const RECT* r, int w, int h, RECT* out1, RECT* out2) {
    if (!r || !out1 || !out2) return FALSE;
    *out1 = RECT{};
    *out2 = RECT{};
    switch (kind) {
        case 1:
        case 2:
        case 3:
        case 4:
            *out1 = *r;
            return FALSE;
        // For the band {10, 5, 20, 10} the outputs are {10, 0, 20, 5} and {0, 5, 20, 10}: the 20 x
        // 10 corner at the top left less the 10 x 5 one inside it.
        case 5:
            *out1 = RECT{r->left, 0, r->right, r->top};
            *out2 = RECT{0, r->top, r->right, r->bottom};
            return TRUE;
        case 6:
            *out1 = RECT{r->left, 0, r->right, r->top};
            *out2 = RECT{r->left, r->top, w, r->bottom};
            return TRUE;
        case 7:
            *out1 = RECT{r->left, r->bottom, r->right, h};
            *out2 = RECT{0, r->top, r->right, r->bottom};
            return TRUE;
        case 8:
            *out1 = RECT{r->left, r->bottom, r->right, h};
            *out2 = RECT{r->left, r->top, w, r->bottom};
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL SplitRects(int type, int direction, int w, int h, RECT* update, RECT* previous, int total, int step) {
    if (type != 7 && type != 8) return FALSE;
    // TRUE here only says that the type is a split; with a bad direction or a null output nothing
    // is written.
    if ((direction != 0 && direction != 1) || !update || !previous) return TRUE;
    const int kind = (type == 7 ? 50 : 52) + direction;
    // Extent of each piece now and one step before (nothing before the second step).
    auto extent = [&](int piece, int s) {
        const SIZE z = SplitPieceStepSize(kind, piece, w, h, total, s);
        return type == 7 ? z.cx : z.cy;
    };
    const int now0 = extent(0, step), now1 = extent(1, step);
    const int was0 = step < 2 ? 0 : extent(0, step - 1), was1 = step < 2 ? 0 : extent(1, step - 1);
    if (type == 7) {
        const int mid = w / 2;
        // previous takes the strip of the second piece. With w = 40 and both pieces 10 wide now
        // and 5 before, kind 50 gives x 5 to 10 and 30 to 35, kind 51 gives 10 to 15 and 25 to 30,
        // outwards from the middle.
        if (kind == 50) {
            *update = RECT{was0, 0, now0, h};
            *previous = RECT{w - now1, 0, w - was1, h};
        } else {
            *update = RECT{mid - now0, 0, mid - was0, h};
            *previous = RECT{mid + was1, 0, mid + now1, h};
        }
    } else {
        const int mid = h / 2;
        if (kind == 52) {
            *update = RECT{0, was0, w, now0};
            *previous = RECT{0, h - now1, w, h - was1};
        } else {
            *update = RECT{0, mid - now0, w, mid - was0};
            *previous = RECT{0, mid + was1, w, mid + now1};
        }
    }
    return TRUE;
}

BOOL EffectTypeIsTimed(int effectType) {
    return effectType == 8 || effectType == 9 ? FALSE : TRUE;
}

}  // namespace slideshow
