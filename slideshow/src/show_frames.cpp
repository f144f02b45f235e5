/*
 * Moves a slide transition forward one frame at a time and paints the result. StepFrame raises the
 * frame counter and leaves its outcome in shared members: offsets, update rectangles or the
 * compose bitmap. It then usually invalidates the changed area, and PaintTransitionFrame draws
 * from those same members, so a step has to come before the paint that shows it.
 * TransitionFrameDue holds a step back until its share of the transition's length has passed.
 * Full-size surfaces are recycled through a single spare bitmap.
 */
#include "slideshow/src/show_frames.h"

#include <algorithm>
#include <cstring>

#include "docmodel/decode_ahead.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "slideshow/blit.h"
#include "slideshow/frame_renderers.h"
#include "slideshow/site.h"
#include "slideshow/slide_transitions.h"
#include "slideshow/src/timing.h"
#include "slideshow/transition_frames.h"
#include "slideshow/transition_rects.h"
#include "types/rects.h"

namespace slideshow {

using platform::Bitmap;
using platform::DeviceContext;
using platform::SRCCOPY;

namespace {
IAnimationTiming* Timing() {
    IAnimationTiming* t = nullptr;
    GetAnimationTiming(&t);
    return t;
}
}  // namespace

void DrawBitmapAt(DeviceContext& dc, int x, int y, const Bitmap& bmp, const RECT& paint) {
    if (bmp.IsNull()) return;
    // Only the part within the paint rectangle.
    const int left = std::max<int>(paint.left, x), top = std::max<int>(paint.top, y);
    const int right = std::min<int>(paint.right, x + bmp.Width()),
              bottom = std::min<int>(paint.bottom, y + bmp.Height());
    if (right <= left || bottom <= top) return;
    DeviceContext src(bmp);
    // The source origin moves by whatever was clipped off the left and top. A bitmap 100 wide at x
    // = -30, painted within 0 to 80, gives left 0 and right 70, so 70 columns are copied from
    // source column 30.
    dc.BitBlt(left, top, right - left, bottom - top, &src, left - x, top - y, SRCCOPY);
}

ShowFrames::ShowFrames() = default;
ShowFrames::~ShowFrames() = default;

// There is one spare at most: a new one replaces the old, while a null bitmap leaves the present
// one in place.
void ShowFrames::KeepSpare(Bitmap bitmap) {
    // The show's slide surfaces are moved or cloned, never shared: nothing else names these pixels.
    if (!bitmap.IsNull()) m_spareBitmap = std::move(bitmap);
}

Bitmap ShowFrames::BlackSurface(SIZE size) {
    Bitmap b;
    // A spare with an alpha channel is refused even when its size fits.
    const bool spare = !m_spareBitmap.IsNull() && m_spareBitmap.Width() == size.cx &&
                       m_spareBitmap.Height() == size.cy && !m_spareBitmap.HasAlpha();
    if (spare)
        b = std::move(m_spareBitmap);
    else
        b = Bitmap(size.cx, size.cy);  // made black
    // The spare is dropped even when it did not fit, so a surface of a former size does not
    // linger.
    m_spareBitmap = {};
    if (spare) {
        // A reused surface still shows its former slide and has to be painted over; a new one
        // starts black.
        DeviceContext dc(b);
        dc.FillSolidRect(RECT{0, 0, size.cx, size.cy}, RGB(0, 0, 0));
    }
    return b;
}

void ShowFrames::NewBlackSlideBitmap(SIZE size) {
    Bitmap old = std::move(m_bmpNewSlide);
    m_bmpNewSlide = BlackSurface(size);
    // This must follow BlackSurface, which empties the spare. In this order two surfaces of equal
    // size can take turns as slide and spare.
    KeepSpare(std::move(old));
}

// The frame count is fitted to the first frame's cost; frames that cost less than it would end the
// transition early. Frame k of N waits until (k - 1) / (N - 1) of the length has passed since the slide
// change began, so the last frame comes at the transition's length; slower frames are never held back.
bool ShowFrames::TransitionFrameDue(uint32_t now) const {
    // Black (16) is a cut through nine black frames whatever the speed: it has no length to keep.
    if (m_transition.transition == 16 || m_nFrame >= m_nFrameTotal || m_nFrameTotal <= 1 ||
        m_nTransitionMs <= 0)
        return true;
    // Unsigned subtraction stays right when the tick counter wraps: a start at 0xFFFFFFF0 and a
    // now of 0x10 give 32.
    const int64_t elapsed = static_cast<uint32_t>(now - m_dwChangeTick);
    // m_nFrame is the frame already stepped, so it equals k - 1 for the next one. With 11 frames
    // over 1000 ms and m_nFrame at 5, the next is due once elapsed * 10 reaches 5000, at 500 ms.
    // Multiplying in 64 bits avoids both rounding and overflow.
    return elapsed * (m_nFrameTotal - 1) >= static_cast<int64_t>(m_nTransitionMs) * m_nFrame;
}

void ShowFrames::PaintPushFrame(DeviceContext& dc) {
    const RECT all{0, 0, m_bmpNewSlide.Width(), m_bmpNewSlide.Height()};
    if (m_ptNewOffset.x == 0 && m_ptNewOffset.y == 0) {
        DrawBitmapAt(dc, 0, 0, m_bmpNewSlide, all);
        return;
    }
    // The backing image is the off-screen frame: the screen is refreshed from it once the paint is done.
    dc.FillSolidRect(all, RGB(0, 0, 0));
    DrawBitmapAt(dc, m_ptOldOffset.x, m_ptOldOffset.y, m_bmpOldSlide, all);
    DrawBitmapAt(dc, m_ptNewOffset.x, m_ptNewOffset.y, m_bmpNewSlide, all);
}

// Pixels outside the two rectangles are left as dc already held them.
void ShowFrames::PaintStripFrame(DeviceContext& dc) {
    DrawBitmapAt(dc, 0, 0, m_bmpNewSlide, m_rcUpdate);
    // Equal rectangles would only copy the same pixels twice.
    if (std::memcmp(&m_rcPrevUpdate, &m_rcUpdate, sizeof(RECT)) != 0)
        DrawBitmapAt(dc, 0, 0, m_bmpNewSlide, m_rcPrevUpdate);
}

void ShowFrames::StepFrame(ITransitionEngineSite& site, platform::Window& window, SIZE size,
                           POINT& flyPosition) {
    const int w = size.cx, h = size.cy;
    // k starts at 1, while renderers given k - 1 count from 0. The total must not be zero here,
    // since the push divides by it.
    const int k = ++m_nFrame, n = m_nFrameTotal;
    const int dir = m_transition.direction;
    auto invalidateUpdate = [&] { window.Invalidate(&m_rcUpdate, false); };
    switch (m_transition.transition) {
        case 1: {
            if (k == n) break;
            const int sx = w / n, sy = h / n;
            const int ks = k * sx, kt = k * sy;
            // The first pair in a row is the way the old slide moves, the second the side on which
            // the new one is attached.
            static const int table[8][4] = {{-1, 0, 1, 0},  {1, 0, -1, 0},  {0, -1, 0, 1},  {0, 1, 0, -1},
                                            {1, 1, -1, -1}, {-1, 1, 1, -1}, {1, -1, -1, 1}, {-1, -1, 1, 1}};
            // A direction outside the table uses up the frame but changes and invalidates nothing.
            if (dir > 7) break;
            const int* t = table[dir];
            // With w = 1000, n = 10, k = 3 and direction 0, the old slide lies at -300 and the new
            // one at 700, edge to edge.
            m_ptOldOffset = {t[0] * ks, t[1] * kt};
            // The new slide comes from the side the old one leaves by.
            m_ptNewOffset = {t[2] == 0 ? 0 : m_ptOldOffset.x + t[2] * w,
                             t[3] == 0 ? 0 : m_ptOldOffset.y + t[3] * h};
            m_rcUpdate = {0, 0, w, h};
            invalidateUpdate();
            break;
        }
        case 2: {
            static const int variants[8] = {3, 4, 2, 1, 5, 6, 7, 8};
            if (dir > 7) break;
            DrawUncoverStep(w, h, &m_rcUpdate, n, k - 1, variants[dir], &m_bmpCompose, &m_bmpNewSlide,
                            &m_bmpOldSlide);
            invalidateUpdate();
            break;
        }
        case 3: {
            if (dir > 7) break;
            // The start point is set on the first frame only; afterwards the caller's flyPosition
            // carries the place from step to step.
            if (k == 1) flyPosition = FlyInStartPoint(w, h, 0, 0, dir + 1, w, h);
            TransitionFrameState st{k, n, flyPosition, m_rcUpdate, m_rcPrevUpdate};
            StepFlyTransition(&site, &st, RECT{0, 0, w, h}, dir + 1);
            // The step works on a copy of the state, so only the fields read back here survive,
            // including a frame number it may have changed.
            m_nFrame = st.frame;
            flyPosition = st.position;
            m_rcUpdate = st.update;
            break;
        }
        case 4: {
            TransitionFrameState st{k, n, flyPosition, m_rcUpdate, m_rcPrevUpdate};
            StepBandTransition(&site, &st, dir + 1);
            m_nFrame = st.frame;
            m_rcUpdate = st.update;
            // PaintStripFrame draws this rectangle as well, so it is read back too.
            m_rcPrevUpdate = st.previousUpdate;
            break;
        }
        case 5: {
            using Fn = void (*)(int, int, RECT*, int, int, Bitmap*, const Bitmap*);
            static const Fn fns[6] = {DrawStripsTopLeftStep,      DrawStripsTopRightStep,
                                      DrawStripsBottomRightStep,  DrawStripsBottomLeftStep,
                                      DrawStripsDiagonalPairStep, DrawStripsCrossPairStep};
            if (dir > 5) break;
            fns[dir](w, h, &m_rcUpdate, n, k - 1, &m_bmpCompose, &m_bmpNewSlide);
            invalidateUpdate();
            break;
        }
        case 6:
            if (dir == 0)
                DrawCheckerAcrossStep(w, h, &m_rcUpdate, n, k - 1, 20, 10, &m_bmpCompose, &m_bmpNewSlide);
            else if (dir == 1)
                DrawCheckerDownStep(w, h, &m_rcUpdate, n, k - 1, 20, 10, &m_bmpCompose, &m_bmpNewSlide);
            else
                break;
            invalidateUpdate();
            break;
        case 7:
        case 8: {
            // This is the repeat of the last frame, set up below by the step before it; no new
            // strips are computed.
            if (m_bSplitFinalPass) {
                window.Invalidate(&m_rcPrevUpdate, false);
                m_rcUpdate = m_rcPrevUpdate;
                m_bSplitFinalPass = false;
                break;
            }
            if (!SplitRects(m_transition.transition, dir, m_bmpNewSlide.Width(), m_bmpNewSlide.Height(),
                            &m_rcUpdate, &m_rcPrevUpdate, n, k - 1))
                break;
            if (dir > 1) break;
            if (k < n || dir == 1) {
                window.Invalidate(&m_rcUpdate, false);
                window.Invalidate(&m_rcPrevUpdate, false);
            } else {
                // The last strips are shown a second time before the transition ends.
                window.Invalidate(&m_rcUpdate, false);
                m_rcPrevUpdate = m_rcUpdate;
                m_bSplitFinalPass = true;
                // Counting back makes the next step land on the last frame again: with n = 10, k
                // is 10, the counter returns to 9, and the next step is 10 once more.
                --m_nFrame;
            }
            break;
        }
        case 9: {
            if (dir > 1) break;
            // The box step is not handed the old slide, so the compose bitmap has to contain it
            // beforehand.
            if (k == 1) BitBltBitmapToBitmap(&m_bmpCompose, 0, 0, &m_bmpOldSlide, 0, 0, w, h, SRCCOPY);
            const POINT origin =
                DrawSplitBoxStep(w, h, &m_rcUpdate, n, k, dir == 0 ? 54 : 55, &m_bmpCompose, &m_bmpNewSlide);
            // The paint places the compose bitmap at this rectangle's corner, so the returned
            // origin shifts the whole picture. Parts beyond the paint area are clipped by
            // DrawBitmapAt.
            m_rcUpdate = {origin.x, origin.y, origin.x + w, origin.y + h};
            invalidateUpdate();
            break;
        }
        case 10:
            if (dir != 0) break;
            DrawWaveStep(w, h, &m_rcUpdate, n, k - 1, &m_bmpCompose, &m_bmpNewSlide);
            invalidateUpdate();
            break;
        case 11:
            DrawFanStep(m_rcSlide, dir, n, k - 1, &m_rcUpdate, &m_bmpCompose, &m_bmpNewSlide);
            if (!RectIsEmpty(m_rcUpdate)) invalidateUpdate();
            break;
        case 12:
        case 13:
        case 14:
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 22:
        case 23:
            StepTransitionObject(site, m_transition.transition);
            break;
        case 16:
            StepTypeBlack(window);
            break;
        default:
            break;
    }
}

void ShowFrames::StepTransitionObject(ITransitionEngineSite& site, int type) {
    ISlideTransition* t = nullptr;
    if (!GetSlideTransition(&t, type) || !t) return;
    // Direction comes before Begin, and Begin before the first Step. With a total of one frame,
    // Begin, Step and End all run in the same call.
    if (m_nFrame == 1) {
        // Types without a direction fail the cast and go straight to Begin; for the others any
        // nonzero direction counts as true.
        if (auto* d = dynamic_cast<ISlideTransitionDirectional*>(t))
            d->SetDirection(m_transition.direction != 0);
        t->Begin(&site);
    }
    t->Step(m_nFrame, m_nFrameTotal);
    if (m_nFrame == m_nFrameTotal) t->End();
}

void ShowFrames::StepTypeBlack(platform::Window& window) {
    // Frames 1 to 9 are black. The tenth puts the counter past the total, so 30 frames would make
    // it 31, and TransitionFrameDue then no longer waits.
    if (m_nFrame >= 10) {
        // The next tick ends the transition; the new slide shows from this frame on.
        m_nFrame = m_nFrameTotal + 1;
        window.Invalidate(nullptr, false);
        return;
    }
    // The fresh bitmap is black and is kept for the remaining black frames.
    if (m_nFrame == 1) m_bmpCompose = Bitmap(m_bmpNewSlide.Width(), m_bmpNewSlide.Height());
    m_rcUpdate = {0, 0, m_bmpNewSlide.Width(), m_bmpNewSlide.Height()};
    window.Invalidate(&m_rcUpdate, false);
}

void ShowFrames::PaintTransitionFrame(DeviceContext& dc, const RECT& paint) {
    IAnimationTiming* timing = Timing();
    // Only a frame painted while no measurement exists is timed, so the clock must enclose the
    // drawing below.
    const bool measure = !timing->IsMeasured();
    if (measure) timing->Restart();
    switch (m_transition.transition) {
        case 1:
            PaintPushFrame(dc);
            break;
        case 4:
        case 7:
        case 8:
            PaintStripFrame(dc);
            break;
        case 11:
            // Here the compose bitmap is laid out from the slide's own corner, not from that of
            // the update rectangle.
            DrawBitmapAt(dc, 0, 0, m_bmpCompose, paint);
            break;
        default:
            DrawBitmapAt(dc, m_rcUpdate.left, m_rcUpdate.top, m_bmpCompose, paint);
            break;
    }
    if (measure) {
        timing->StopFrame();
        // The frame just painted was stepped with the earlier total; later steps divide the
        // movement by this one.
        m_nFrameTotal = timing->FramesForDuration();
    }
}

}  // namespace slideshow
