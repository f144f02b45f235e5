#include "shell/src/draw_button.h"

#include "platform/syscolors.h"
#include "shell/src/colour_tools.h"

namespace shell {

using platform::GetSysColor;

DcPenSelector::DcPenSelector(platform::DeviceContext& dc, COLORREF colour)
    : dc_(dc), previous_(dc.SelectPen(platform::Pen{platform::PS_SOLID, 1, colour})) {}

DcPenSelector::~DcPenSelector() {
    dc_.SelectPen(previous_);
}

void DcPenSelector::Reset(COLORREF colour) {
    dc_.SelectPen(platform::Pen{platform::PS_SOLID, 1, colour});
}

namespace {
platform::Brush BrushOf(COLORREF colour) {
    return colour == DcBrushSelector::kNoBrush ? platform::Brush::Null() : platform::Brush::Solid(colour);
}
}  // namespace

DcBrushSelector::DcBrushSelector(platform::DeviceContext& dc, COLORREF colour)
    : dc_(dc), previous_(dc.SelectBrush(BrushOf(colour))) {}

DcBrushSelector::~DcBrushSelector() {
    dc_.SelectBrush(previous_);
}

void DcBrushSelector::Reset(COLORREF colour) {
    dc_.SelectBrush(BrushOf(colour));
}

void DrawArrowGlyph(platform::DeviceContext& dc, int x, int y, int size, bool upward) {
    for (int i = 0; i < size; ++i) {
        const int row = upward ? y - i : y + i;
        dc.MoveTo(x - i, row);
        dc.LineTo(x + i + 1, row);
    }
}

namespace {

// A raised push-button face, or a sunken one when pressed.
void DrawPushFace(platform::DeviceContext& dc, const RECT& r, bool pressed) {
    dc.FillSolidRect(r, GetSysColor(platform::COLOR_BTNFACE));
    auto edge = [&](COLORREF topLeft, COLORREF bottomRight, int inset) {
        const int l = r.left + inset, t = r.top + inset, rr = r.right - 1 - inset, b = r.bottom - 1 - inset;
        DcPenSelector pen(dc, topLeft);
        dc.MoveTo(l, b);
        dc.LineTo(l, t);
        dc.LineTo(rr, t);
        pen.Reset(bottomRight);
        dc.LineTo(rr, b);
        dc.LineTo(l - 1, b);
    };
    if (pressed) {
        edge(GetSysColor(platform::COLOR_BTNSHADOW), GetSysColor(platform::COLOR_BTNSHADOW), 0);
    } else {
        edge(GetSysColor(platform::COLOR_3DLIGHT), GetSysColor(platform::COLOR_3DDKSHADOW), 0);
        edge(GetSysColor(platform::COLOR_BTNHIGHLIGHT), GetSysColor(platform::COLOR_BTNSHADOW), 1);
    }
}

// An arrow pointing up (tip on top, rows widening downwards) or down, `size` rows tall, centred on
// the rectangle.
void DrawArrowIn(platform::DeviceContext& dc, const RECT& r, int size, bool pointsUp, int shift) {
    const int cx = (r.left + r.right) / 2 + shift;
    const int cy = (r.top + r.bottom) / 2 + shift;
    if (pointsUp)
        DrawArrowGlyph(dc, cx, cy - size / 2, size, false);
    else
        DrawArrowGlyph(dc, cx, cy + size / 2 - 1, size, true);
}

}  // namespace

void CDrawButton::DrawItem(platform::DeviceContext& dc, uint16_t state) {
    if (state == 0) state = state_;
    RECT r = rect_;
    const bool flat = state & kButtonFlatStyle;
    const bool disabled = state & kButtonDisabled;
    const bool pressed = state & kButtonPressed;
    const uint8_t glyph = uint8_t(state & 0xFF);

    DcPenSelector pen(dc, GetSysColor(platform::COLOR_BTNFACE));
    DcBrushSelector brush(dc, GetSysColor(platform::COLOR_BTNFACE));

    if ((state_ & kButtonFlatBorder) && !flat) {
        const COLORREF dark = GetSysColor(platform::COLOR_3DDKSHADOW);
        pen.Reset(dark);
        dc.MoveTo(r.right - 1, r.top);
        dc.LineTo(r.left, r.top);
        dc.LineTo(r.left, r.bottom);
        dc.SetPixel(r.right - 1, r.top, dark);
        ++r.left;
        ++r.top;
    }

    const COLORREF highlight = GetSysColor(platform::COLOR_HIGHLIGHT);
    const COLORREF pressedFill = AdjustColor(highlight, 50, -50);
    const COLORREF hotFill = AdjustColor(highlight, 70, -57);

    const int midY = (r.top + r.bottom) / 2;
    const RECT upper{r.left, r.top, r.right, midY};
    const RECT lower{r.left, midY, r.right, r.bottom};
    if (!flat) {
        if (glyph == kGlyphSpin) {
            const bool lowerPressed = state & kButtonLowerPressed;
            DrawPushFace(dc, upper, pressed);
            DrawPushFace(dc, lower, lowerPressed);
            if (!pressed && !lowerPressed) {
                pen.Reset(GetSysColor(platform::COLOR_BTNSHADOW));
                dc.MoveTo(r.left, midY);
                dc.LineTo(r.right, midY);
            }
        } else {
            DrawPushFace(dc, r, pressed);
        }
    } else if ((state & kButtonHot) && !disabled) {
        pen.Reset(highlight);
        brush.Reset(pressed ? pressedFill : hotFill);
        dc.Rectangle(r.left, r.top, r.right, r.bottom);
    } else if (!(state & kButtonNoColdFace)) {
        pen.Reset(GetSysColor((state_ & kButtonFlatBorder) ? platform::COLOR_BTNSHADOW : platform::COLOR_WINDOW));
        dc.Rectangle(r.left, r.top, r.right, r.bottom);
    }

    COLORREF ink;
    if (!flat)
        ink = GetSysColor(disabled ? platform::COLOR_GRAYTEXT : platform::COLOR_BTNTEXT);
    else if (pressed)
        ink = RGB(240, 240, 240);
    else if (disabled)
        ink = GetSysColor(platform::COLOR_GRAYTEXT);
    else
        ink = dc.GetPixel(r.left + 1, r.top + 1) == hotFill ? RGB(0, 0, 0) : GetSysColor(platform::COLOR_BTNTEXT);
    pen.Reset(ink);
    const int shift = (!flat && pressed) ? 1 : 0;

    switch (glyph) {
        case kGlyphArrowUp:
        case kGlyphArrowDown:
            DrawArrowIn(dc, r, 4, glyph == kGlyphArrowUp, shift);
            break;
        case kGlyphSpin: {
            const int h = r.bottom - r.top, cx = (r.left + r.right) / 2;
            DrawArrowGlyph(dc, cx, r.top + h / 4 - 1, 3, false);
            DrawArrowGlyph(dc, cx, r.top + 3 * h / 4 + 1, 3, true);
            break;
        }
        case kGlyphEllipsis: {
            const int oldMode = dc.SetBkMode(platform::TRANSPARENT);
            const COLORREF oldInk = dc.SetTextColor(ink);
            RECT text = r;
            dc.DrawText(u"...", &text, platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
            dc.SetTextColor(oldInk);
            dc.SetBkMode(oldMode);
            break;
        }
        case kGlyphStrokes: {
            const int w = r.right - r.left, h = r.bottom - r.top;
            const int x1 = r.left + w / 3, x2 = r.left + 2 * w / 3, y1 = r.top + h / 3, y2 = r.top + 2 * h / 3;
            for (int k = 0; k < 4; ++k) {
                dc.MoveTo(x1 + k * (x2 - x1) / 3, y2);
                dc.LineTo(x2, y1 + k * (y2 - y1) / 3);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace shell
