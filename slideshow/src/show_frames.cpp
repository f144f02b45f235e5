#include "slideshow/src/show_frames.h"

#include <algorithm>
#include <cstring>

#include "docmodel/decode_ahead.h"
#include "platform/dc.h"
#include "platform/gdi.h"

namespace slideshow {

using platform::Bitmap;
using platform::DeviceContext;
using platform::SRCCOPY;

void DrawBitmapAt(DeviceContext& dc, int x, int y, const Bitmap& bmp, const RECT& paint) {
    if (bmp.IsNull()) return;
    // Only the part within the paint rectangle.
    const int left = std::max<int>(paint.left, x), top = std::max<int>(paint.top, y);
    const int right = std::min<int>(paint.right, x + bmp.Width()),
              bottom = std::min<int>(paint.bottom, y + bmp.Height());
    if (right <= left || bottom <= top) return;
    DeviceContext src(bmp);
    dc.BitBlt(left, top, right - left, bottom - top, &src, left - x, top - y, SRCCOPY);
}

ShowFrames::ShowFrames() = default;
ShowFrames::~ShowFrames() = default;

void ShowFrames::KeepSpare(Bitmap bitmap) {
    // The show's slide surfaces are moved or cloned, never shared: nothing else names these pixels.
    if (!bitmap.IsNull()) m_spareBitmap = std::move(bitmap);
}

Bitmap ShowFrames::BlackSurface(SIZE size) {
    Bitmap b;
    if (!m_spareBitmap.IsNull() && m_spareBitmap.Width() == size.cx && m_spareBitmap.Height() == size.cy &&
        !m_spareBitmap.HasAlpha())
        b = std::move(m_spareBitmap);
    else
        b = Bitmap(size.cx, size.cy);
    m_spareBitmap = {};
    DeviceContext dc(b);
    dc.FillSolidRect(RECT{0, 0, size.cx, size.cy}, RGB(0, 0, 0));
    return b;
}

void ShowFrames::NewBlackSlideBitmap(SIZE size) {
    Bitmap old = std::move(m_bmpNewSlide);
    m_bmpNewSlide = BlackSurface(size);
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
    const int64_t elapsed = static_cast<uint32_t>(now - m_dwChangeTick);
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

void ShowFrames::PaintStripFrame(DeviceContext& dc) {
    DrawBitmapAt(dc, 0, 0, m_bmpNewSlide, m_rcUpdate);
    if (std::memcmp(&m_rcPrevUpdate, &m_rcUpdate, sizeof(RECT)) != 0)
        DrawBitmapAt(dc, 0, 0, m_bmpNewSlide, m_rcPrevUpdate);
}

}  // namespace slideshow
