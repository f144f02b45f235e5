#pragma once
// The small drop-down, spin and ellipsis buttons of the flat tool-bar controls, in a classic or a
// flat hot-tracking style, with the pen and brush selectors they draw with.
#include <cstdint>

#include "types/wintypes.h"
#include "platform/dc.h"

namespace shell {

// A solid one-pixel pen selected into a DC for a scope.
class DcPenSelector {
  public:
    DcPenSelector(platform::DeviceContext& dc, COLORREF colour);
    ~DcPenSelector();
    DcPenSelector(const DcPenSelector&) = delete;
    DcPenSelector& operator=(const DcPenSelector&) = delete;
    void Reset(COLORREF colour);

  private:
    platform::DeviceContext& dc_;
    platform::Pen previous_;
};

// A solid brush selected into a DC for a scope; colour kNoBrush selects the null brush.
class DcBrushSelector {
  public:
    static constexpr COLORREF kNoBrush = 0xFFFFFFFF;
    DcBrushSelector(platform::DeviceContext& dc, COLORREF colour);
    ~DcBrushSelector();
    DcBrushSelector(const DcBrushSelector&) = delete;
    DcBrushSelector& operator=(const DcBrushSelector&) = delete;
    void Reset(COLORREF colour);

  private:
    platform::DeviceContext& dc_;
    platform::Brush previous_;
};

// A filled triangle of horizontal lines from its tip at (x, y): row i spans x - i to x + i (inclusive)
// on row y - i (upward: widening upwards, so it points down) or y + i.
void DrawArrowGlyph(platform::DeviceContext& dc, int x, int y, int size, bool upward);

enum ButtonState : uint16_t {
    kGlyphArrowUp = 1,
    kGlyphArrowDown = 2,
    kGlyphSpin = 5,
    kGlyphEllipsis = 7,
    kGlyphStrokes = 8,
    kButtonDisabled = 0x100,
    kButtonFlatBorder = 0x200,
    kButtonFlatStyle = 0x800,
    kButtonPressed = 0x1000,  // spin: the upper half
    kButtonLowerPressed = 0x2000,
    kButtonHot = 0x4000,
    kButtonNoColdFace = 0x8000,
};

class CDrawButton {
  public:
    CDrawButton(uint16_t state, const RECT& rect) : state_(state), rect_(rect) {}
    virtual ~CDrawButton() = default;
    // Draws with `state`, or the button's own state when it is 0.
    virtual void DrawItem(platform::DeviceContext& dc, uint16_t state = 0);

  private:
    uint16_t state_;
    RECT rect_;
};

}  // namespace shell
