#pragma once
// Feedback drawn in XOR modes on the view window's feedback layer, so that drawing the same thing
// again erases it. Every routine works on a given DC in device pixels and restores what it selects.
#include <span>
#include <vector>

#include "editing/edit_points.h"
#include "render/fwd.h"
#include "types/wintypes.h"

namespace platform {
class DeviceContext;
}

namespace editing {

// A DC on the view window's feedback layer, in the view's device points; null without a window.
// Given back when it goes.
class FeedbackDC {
  public:
    explicit FeedbackDC(render::CVelmarView& view);
    ~FeedbackDC();
    FeedbackDC(const FeedbackDC&) = delete;
    FeedbackDC& operator=(const FeedbackDC&) = delete;
    platform::DeviceContext* get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

  private:
    render::CVelmarView& view_;
    platform::DeviceContext* dc_ = nullptr;
};

// An inverted 8 x 8 square centred on (x, y).
void DrawFilledHandle(platform::DeviceContext& dc, int x, int y);
// A hollow 8 x 8 square centred on (x, y).
void DrawXorHandle(platform::DeviceContext& dc, int x, int y);
// The marker of a connection site: a hollow 8 x 8 square centred on (x, y) in a 2-pixel pen, blue
// for the sites so marked, else black.
void DrawSiteMarker(platform::DeviceContext& dc, int x, int y, bool blue);
// A one-pixel blue dotted line.
void DrawDottedLineXor(platform::DeviceContext& dc, POINT a, POINT b);
// Inverts the 8 x 8 square whose top-left corner is (x, y).
void InvertSquare(platform::DeviceContext& dc, int x, int y);
// The rubber band: dotted, each pixel once (the sides leave out the corners); nothing when empty.
void DrawRubberRect(platform::DeviceContext& dc, const RECT& band);
// A black line; nothing when both ends coincide.
void DrawRubberLine(platform::DeviceContext& dc, POINT a, POINT b);
// A black (or dotted) polyline.
void DrawPolylineXor(platform::DeviceContext& dc, std::span<const POINT> points, bool dotted);
// Each run as a one-pixel solid blue polyline.
void DrawPolyPolygonXor(platform::DeviceContext& dc, std::span<const std::vector<POINT>> runs);
// The markers of one vertex, its points in device pixels: the inverted square at the vertex, dotted
// lines to its present handles and inverted squares at handles apart from it. Erasing (show false)
// draws the same in the reverse order.
void DrawLineHandles(platform::DeviceContext& dc, const EditPoint& deviceVertex, bool show);

// Keep a smooth vertex smooth: when its incoming (1) or outgoing (2) handle moved from `saved` to
// `current`, the other handle turns by the same angle about the vertex, keeping its length.
void AlignLineEnds1(const EditPoint& saved, EditPoint& current);
void AlignLineEnds2(const EditPoint& saved, EditPoint& current);

}  // namespace editing
