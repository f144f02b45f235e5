/*
 * Draws pen strokes on a device context. Styles 0 to 2 redraw the whole stroke as one Bézier path,
 * while another style adds just the newest segment as a plain line.
 */
#include "slideshow/src/show_pen.h"

#include <algorithm>

#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/graphics.h"

namespace slideshow {

using namespace platform;  // GDI constants

void ShowPen::DrawSegment(DeviceContext& dc, POINT from, POINT to) const {
    if (choice_.style >= 0 && choice_.style <= 2) {
        DrawStroke(dc);
        return;
    }
    platform::Pen pen;
    pen.style = PS_GEOMETRIC | PS_SOLID;
    pen.width = 32;
    pen.color = choice_.colours[3];
    const platform::Pen old = dc.SelectPen(pen);
    // The bitwise AND of pen and surface gives white paper the pen's colour and leaves black text
    // black, as a highlighter should.
    const int mix = dc.SetROP2(R2_MASKPEN);
    dc.MoveTo(from.x, from.y);
    dc.LineTo(to.x, to.y);
    dc.SetROP2(mix);
    dc.SelectPen(old);
}

void ShowPen::DrawStroke(DeviceContext& dc) const {
    const int style = std::clamp(choice_.style, 0, 3);
    // Béziers need 1 + 3k points: the stroke shows on every third point.
    const int n = static_cast<int>(m_penPoints.size());
    if (n < 4) return;
    // With 9 points usable is 1 + 3 * 2 = 7, and the last two wait until a tenth arrives.
    const int usable = 1 + 3 * ((n - 1) / 3);
    static const float widths[4] = {3, 5, 5, 32};
    const COLORREF c = choice_.colours[static_cast<size_t>(style)];
    platform::GPen pen;
    const uint32_t alpha = style >= 2 ? 50 : 255;
    pen.argb = alpha << 24 | static_cast<uint32_t>(GetRValue(c)) << 16 |
               static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
    pen.width = widths[style];
    pen.startCap = pen.endCap = style >= 2 ? platform::LineCap::Square : platform::LineCap::Round;
    pen.dashCap = platform::LineCap::Round;
    pen.join = platform::LineJoin::Round;
    platform::Graphics g(dc);
    g.SetAntiAlias(true);
    platform::GPath path;
    path.AddBeziers(m_penPoints.data(), usable);
    g.DrawPath(pen, path);
}

}  // namespace slideshow
