#pragma once
// The show's pen: whether it is up, the stroke being drawn and its colour. The pen's style and the
// colours of its four kinds are kept from one show to the next, in the shows' context.
#include <vector>

#include "docmodel/records.h"
#include "slideshow/context.h"
#include "types/wintypes.h"

namespace platform {
class DeviceContext;
}

namespace slideshow {

class ShowPen {
  public:
    explicit ShowPen(const PenChoice& choice) : choice_(choice) {}
    // From `from` to `to`: the highlighter draws the segment, the other pens the stroke so far.
    void DrawSegment(platform::DeviceContext& dc, POINT from, POINT to) const;
    // The stroke so far as Béziers, in the style's width and colour.
    void DrawStroke(platform::DeviceContext& dc) const;

    bool m_bPenMode = false, m_bPenErased = false;
    bool m_bPenDrawing = false;
    POINT m_ptPenLast{};
    docmodel::ColorEntry m_penColour;
    std::vector<POINT> m_penPoints;

  private:
    const PenChoice& choice_;
};

}  // namespace slideshow
