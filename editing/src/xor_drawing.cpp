/*
 * Draws the editing feedback so that repeating a call erases it. FeedbackDC borrows the window's
 * overlay DC for as long as it lives, and the routines that need a pen or brush hold an XorState
 * on it until they return. Pixels touched twice in one pass cancel out, so the band and the vertex
 * markers leave out overlaps, and callers must erase with the coordinates they drew with. The
 * align functions at the end draw nothing and only compute handle positions.
 */
#include "editing/src/xor_drawing.h"

#include "base/pointmath.h"
#include "geometry/geomath.h"
#include "platform/dc.h"
#include "platform/page_window.h"
#include "render/velmar_view.h"

namespace editing {

namespace {

// Selects the XOR drawing state and puts the DC's back when it goes.
class XorState {
  public:
    // Each call returns the previous setting, kept here for the destructor. R2_NOTXORPEN gives the
    // inverse of pen XOR screen: on white a blue pen shows blue and a black one black, and a
    // second pass brings the white back.
    XorState(platform::DeviceContext& dc, const platform::Pen& pen, const platform::Brush& brush)
        : dc_(dc),
          pen_(dc.SelectPen(pen)),
          brush_(dc.SelectBrush(brush)),
          rop_(dc.SetROP2(platform::R2_NOTXORPEN)),
          bk_(dc.SetBkMode(platform::TRANSPARENT)) {}
    ~XorState() {
        dc_.SelectPen(pen_);
        dc_.SelectBrush(brush_);
        dc_.SetROP2(rop_);
        dc_.SetBkMode(bk_);
    }
    // A copy would put the DC's old state back a second time.
    XorState(const XorState&) = delete;
    XorState& operator=(const XorState&) = delete;

  private:
    platform::DeviceContext& dc_;
    platform::Pen pen_;
    platform::Brush brush_;
    int rop_, bk_;
};

const platform::Pen kBlackPen{platform::PS_SOLID, 0, RGB(0, 0, 0)};
const platform::Pen kDottedPen{platform::PS_DOT, 1, RGB(0, 0, 0)};

bool Same(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

}  // namespace

// Holds a reference to the view and must not outlive it. Without a window dc_ stays null, which
// callers test before drawing.
FeedbackDC::FeedbackDC(render::CVelmarView& view) : view_(view) {
    platform::PageWindow* window = view.viewWindow();
    if (!window) return;
    // The view's device points are the window's client pixels (the drawing base follows the scroll).
    dc_ = window->GetOverlayDC();
}

FeedbackDC::~FeedbackDC() {
    if (dc_ && view_.viewWindow()) view_.viewWindow()->ReleaseOverlayDC(dc_);
}

void DrawFilledHandle(platform::DeviceContext& dc, int x, int y) {
    XorState s(dc, platform::Pen::Null(), platform::Brush::Solid(RGB(0, 0, 0)));
    dc.Rectangle(x - 4, y - 4, x + 4, y + 4);
}

// Rectangle leaves out its right and bottom limits, so for x = 100 the square covers 96 to 103,
// eight pixels.
void DrawXorHandle(platform::DeviceContext& dc, int x, int y) {
    XorState s(dc, kBlackPen, platform::Brush::Null());
    dc.Rectangle(x - 4, y - 4, x + 4, y + 4);
}

void DrawSiteMarker(platform::DeviceContext& dc, int x, int y, bool blue) {
    XorState s(dc, platform::Pen{platform::PS_SOLID, 2, blue ? RGB(0, 0, 255) : RGB(0, 0, 0)}, platform::Brush::Null());
    dc.Rectangle(x - 4, y - 4, x + 4, y + 4);
}

void DrawDottedLineXor(platform::DeviceContext& dc, POINT a, POINT b) {
    XorState s(dc, platform::Pen{platform::PS_DOT, 1, RGB(0, 0, 255)}, platform::Brush::Null());
    dc.MoveTo(a.x, a.y);
    dc.LineTo(b.x, b.y);
}

// DSTINVERT uses neither pen, brush nor ROP2, so no XorState is needed.
void InvertSquare(platform::DeviceContext& dc, int x, int y) {
    dc.PatBlt(x, y, 8, 8, platform::DSTINVERT);
}

void DrawRubberRect(platform::DeviceContext& dc, const RECT& band) {
    const LONG l = std::min(band.left, band.right), r = std::max(band.left, band.right);
    const LONG t = std::min(band.top, band.bottom), b = std::max(band.top, band.bottom);
    if (l == r && t == b) return;
    XorState s(dc, kDottedPen, platform::Brush::Null());
    // Top and bottom edges full width, the sides between them.
    const auto line = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    };
    // LineTo leaves out its end point, hence r + 1. For the band (10, 10, 20, 15) the edges cover
    // x 10 to 20 at y 10 and 15, and the sides y 11 to 14.
    line(l, t, r + 1, t);
    // In a band of no height both edges are the same pixels, and a second pass would erase the
    // first; the test for r != l does the same for width.
    if (b != t) line(l, b, r + 1, b);
    if (b - t > 1) {
        line(l, t + 1, l, b);
        if (r != l) line(r, t + 1, r, b);
    }
}

void DrawRubberLine(platform::DeviceContext& dc, POINT a, POINT b) {
    if (Same(a, b)) return;
    XorState s(dc, kBlackPen, platform::Brush::Null());
    dc.MoveTo(a.x, a.y);
    dc.LineTo(b.x, b.y);
}

void DrawPolylineXor(platform::DeviceContext& dc, std::span<const POINT> points, bool dotted) {
    if (points.size() < 2) return;
    XorState s(dc, dotted ? kDottedPen : kBlackPen, platform::Brush::Null());
    dc.Polyline(points.data(), static_cast<int>(points.size()));
}

void DrawPolyPolygonXor(platform::DeviceContext& dc, std::span<const std::vector<POINT>> runs) {
    XorState s(dc, platform::Pen{platform::PS_SOLID, 1, RGB(0, 0, 255)}, platform::Brush::Null());
    for (const auto& run : runs)
        if (run.size() >= 2) dc.Polyline(run.data(), static_cast<int>(run.size()));
}

void DrawLineHandles(platform::DeviceContext& dc, const EditPoint& v, bool show) {
    const bool in = v.hasHandleIn(), out = v.hasHandleOut();
    const auto squares = [&] {
        // A handle lying on the vertex gets no square, since inverting the same pixels again would
        // cancel the vertex's own marker.
        if (in && !Same(v.handleIn, v.anchor)) InvertSquare(dc, v.handleIn.x - 4, v.handleIn.y - 4);
        if (out && !Same(v.handleOut, v.anchor)) InvertSquare(dc, v.handleOut.x - 4, v.handleOut.y - 4);
    };
    const auto lines = [&] {
        if (in) DrawDottedLineXor(dc, v.anchor, v.handleIn);
        if (out) DrawDottedLineXor(dc, v.anchor, v.handleOut);
    };
    if (show) {
        InvertSquare(dc, v.anchor.x - 4, v.anchor.y - 4);
        lines();
        squares();
    } else {
        squares();
        lines();
        InvertSquare(dc, v.anchor.x - 4, v.anchor.y - 4);
    }
}

namespace {

// The other handle turned by the moved handle's change of angle, keeping its saved length.
POINT Realigned(POINT savedVertex, POINT savedMoved, POINT currentVertex, POINT currentMoved, POINT savedOther) {
    // Angles are tenths of a degree. If the moved handle went from 1800 to 2100, the other one,
    // saved at 0, is placed at 300 with its saved length. Starting from the saved vertex at each
    // call keeps rounding from adding up over a drag.
    const int a = base::GetLinePointAngle(savedVertex, savedMoved);
    const int b = base::GetLinePointAngle(currentVertex, currentMoved);
    const int c = base::GetLinePointAngle(savedVertex, savedOther);
    const int32_t length = geometry::GetDistance(savedVertex, savedOther);
    const POINT d = geometry::GetPolarPoint(geometry::AddAngle(c, int64_t{b} - a), length);
    return {savedVertex.x + d.x, savedVertex.y + d.y};
}

}  // namespace

void AlignLineEnds1(const EditPoint& saved, EditPoint& current) {
    current.handleOut = Realigned(saved.anchor, saved.handleIn, current.anchor, current.handleIn, saved.handleOut);
}

void AlignLineEnds2(const EditPoint& saved, EditPoint& current) {
    current.handleIn = Realigned(saved.anchor, saved.handleOut, current.anchor, current.handleOut, saved.handleIn);
}

}  // namespace editing
