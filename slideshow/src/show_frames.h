#pragma once
// What the show presents: the new slide, the old one and the frame composed between them, the
// transition running and its frames, the slides drawn ahead, and the state of the window's paint.
#include <cstdint>
#include <memory>
#include <vector>

#include "docmodel/page_record.h"
#include "platform/bitmap.h"
#include "types/wintypes.h"

namespace docmodel {
class PictureDecodeAhead;
}
namespace platform {
class DeviceContext;
class Window;
}

namespace slideshow {

class ITransitionEngineSite;

// The part of `bmp` at (x, y) that lies within `paint`.
void DrawBitmapAt(platform::DeviceContext& dc, int x, int y, const platform::Bitmap& bmp, const RECT& paint);

class ShowFrames {
  public:
    ShowFrames();
    ~ShowFrames();
    ShowFrames(const ShowFrames&) = delete;
    ShowFrames& operator=(const ShowFrames&) = delete;

    // A full-screen surface no longer shown is kept for the next drawing: the change of slide then
    // neither maps nor unmaps megabytes.
    void KeepSpare(platform::Bitmap bitmap);
    platform::Bitmap BlackSurface(SIZE size);
    void NewBlackSlideBitmap(SIZE size);
    // Frame k of N waits until (k - 1) / (N - 1) of the transition's length has passed since the slide
    // change began.
    bool TransitionFrameDue(uint32_t now) const;
    // The next frame of the running transition (frame and frame total already counted on): composed
    // through `site`, its area invalidated on `window`. The fly transition keeps its place in
    // `flyPosition`.
    void StepFrame(ITransitionEngineSite& site, platform::Window& window, SIZE size, POINT& flyPosition);
    void StepTransitionObject(ITransitionEngineSite& site, int type);
    void StepTypeBlack(platform::Window& window);
    // The running transition's frame within `paint`; the first one painted fits the frame total to the
    // transition's length.
    void PaintTransitionFrame(platform::DeviceContext& dc, const RECT& paint);

    platform::Bitmap m_bmpNewSlide, m_bmpOldSlide, m_bmpCompose;
    // A slide drawn ahead (the page only, its build objects left out), taken by RenderSlide when it
    // asks for the same slide, size and left-out objects.
    struct DrawnAhead {
        int slide = -1;
        SIZE size{};
        std::vector<int32_t> leftOut;
        platform::Bitmap bitmap;
        RECT rcSlide{};
    };
    std::vector<DrawnAhead> m_drawnAhead;
    platform::Bitmap m_spareBitmap;
    // The pictures of the slides about to be shown, decoded on workers before their drawing.
    std::unique_ptr<docmodel::PictureDecodeAhead> m_decodeAhead;
    int m_nPaintState = 0;
    bool m_bWindowPainted = false;
    docmodel::TimingBlock m_transition;
    bool m_bTransitionRunning = false;
    int m_nFrame = 0, m_nFrameTotal = 0;
    // The running transition's length and the tick its slide change began: no frame comes before its
    // share.
    int m_nTransitionMs = 0;
    uint32_t m_dwChangeTick = 0;
    POINT m_ptOldOffset{}, m_ptNewOffset{};
    RECT m_rcUpdate{}, m_rcPrevUpdate{}, m_rcSlide{};
    bool m_bSplitFinalPass = false;

  private:
    void PaintPushFrame(platform::DeviceContext& dc);
    void PaintStripFrame(platform::DeviceContext& dc);
};

}  // namespace slideshow
