#pragma once
// What the show window offers the transition objects: its three client-sized bitmaps, its size and
// the rectangle to repaint.
#include "platform/fwd.h"
#include "types/wintypes.h"

namespace slideshow {

class ITransitionEngineSite {
  public:
    virtual ~ITransitionEngineSite() = default;
    virtual platform::Bitmap* GetComposeBitmap() = 0;
    virtual platform::Bitmap* GetOldSlideBitmap() = 0;
    virtual platform::Bitmap* GetNewSlideBitmap() = 0;
    virtual void SetUpdateRect(const RECT* rect) = 0;
    virtual SIZE GetSize() = 0;                         // of the new-slide bitmap
    virtual void InvalidateRect(const RECT* rect) = 0;  // without erasing
    virtual platform::Window* GetWindow() = 0;
};

}  // namespace slideshow
