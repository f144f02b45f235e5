#pragma once
// The document's drawing base: maps document units (1/16384 inch) to device pixels at the document's
// zoom and scroll origin, keeps the scroll origin over the page canvas, and clips segments, rectangles
// and point runs against a clip rectangle with a stack of saved rectangles.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "docmodel/fwd.h"
#include "docmodel/velmar_doc.h"
#include "geometry/pathpoint.h"
#include "types/wintypes.h"

struct ZCharAttrib;  // character attributes of the rich-text engine

namespace geometry {

// The document's view block. The drawing base reads zoomPercent and halfZoom, the view-area and scroll
// origins, the window size in document units and pageMetrics: the page offset inside the canvas
// (left, top) and the canvas size (right, bottom).
using DocViewState = docmodel::DocViewState;
// The current page's palette: the colours that palette-colour lookups read. Owned by the document.
using PaletteTable = std::span<const docmodel::ColorRecord>;

// Classes of TestSegmentArea and friends.
enum ClipClass : int {
    kClipOutside = 0,
    kClipCrossing = 1,
    kClipInside = 2,
};

class CVelmarDraw {
  public:
    CVelmarDraw();
    virtual ~CVelmarDraw() = default;
    CVelmarDraw(const CVelmarDraw&) = delete;
    CVelmarDraw& operator=(const CVelmarDraw&) = delete;

    // Returns the previous resolution.
    virtual int SetResolution(int dpi);
    virtual int GetResolution() const;
    // v x zoom x resolution / 1638400, truncated toward zero; at 100 % without a view state.
    virtual int32_t DocToDevice(int32_t v) const;
    virtual double DocToDeviceF(int32_t v) const;
    // (p x 16384 + resolution x halfZoom) x 100 / (resolution x zoom), truncated: the added half makes
    // a pixel mapped back with DocToDevice land on itself.
    virtual int32_t DeviceToDoc(int32_t p) const;
    virtual int32_t DeviceToDoc100(int32_t p) const;
    // At the screen's resolution, without zoom or origin.
    virtual int32_t DocToScreen100(int32_t v) const;
    virtual void DeviceToDocPathPoints(std::span<PathPoint> points) const;
    virtual void DeviceToDocPoints(std::span<POINT> points) const;
    virtual void DocToDevicePathPoints(std::span<PathPoint> points) const;
    virtual void DocToDevicePoints(std::span<POINT> points) const;
    virtual void DeviceToDocRect(RECT& r) const;
    virtual void DocToDeviceRect(RECT& r) const;
    virtual void DocToScreenRect100(RECT& r) const;
    virtual int GetLineHeight(const ZCharAttrib& attributes) const;

    // Binding.
    void BindViewState(DocViewState* state) { view_ = state; }
    DocViewState* viewState() const { return view_; }
    void SetContext(PaletteTable table) { palette_ = table; }
    PaletteTable paletteTable() const { return palette_; }

    // Scroll origin.
    void SetViewArea(int32_t x, int32_t y, int32_t widthPixels, int32_t heightPixels);
    // Mode 1 centres the canvas, 2 scrolls to a document position, others keep the origin in range.
    void SetScrollOrigin(int mode, int32_t x, int32_t y, bool centre);
    void SetOriginX(int32_t a, bool centre);
    void SetOriginY(int32_t a, bool centre);

    // Clip rectangle and its stack of 16 saved rectangles.
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetClipArea(POINT topLeft, POINT bottomRight) {
        SetClipRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    RECT GetClipArea() const { return clip_; }
    // A save beyond the 16 places is counted, not stored; its restore then leaves the current
    // rectangle alone, so every later restore still gets the rectangle of its own save.
    void SaveClipArea();
    void RestoreClipArea();
    int clipDepth() const { return depth_; }

    // Overlaps or touches the clip rectangle.
    bool IsAreaVisible(const RECT& area) const;
    // 0 when not visible; else sides beyond the clip rectangle are moved onto it: 1 when none moved, 2
    // otherwise.
    int ClipArea(RECT& area) const;
    // 8 left of, 4 right of, 2 above, 1 below the clip rectangle.
    int ClipOutcode(POINT p) const;
    // Cohen-Sutherland: 1 when part of the segment is inside (the points then hold it, possibly
    // exchanged), 0 when none is.
    int ClipLine(POINT& p, POINT& q) const;
    int TestSegmentArea(POINT a, POINT b, int32_t tolerance) const;
    int TestPolygonArea(std::span<const POINT> points, int32_t tolerance) const;
    int TestPathArea(std::span<const POINT> points, int32_t tolerance) const;
    bool AnyPolygonCrossesClip(const PointRunSet& set) const;
    // Sutherland-Hodgman clipping in four passes (right, left, bottom, top).
    int ClipPointRun(PointRun& run) const;
    // Clips `in` as a closed polygon into out; returns the number written (at most out.size()).
    int ClipPolygon(std::span<POINT> out, std::span<const POINT> in) const;
    // Clips the first n points of `points` in place: 0 outside, n inside, else the count written back
    // (at most room and the buffer's size).
    int ClipPolyline(std::span<POINT> points, int n, int32_t tolerance, int room) const;

  private:
    std::vector<POINT> ClipPasses(std::span<const POINT> in, bool closeAlongBorder) const;
    int32_t ScrollX() const { return view_ ? view_->scrollOriginX : 0; }
    int32_t ScrollY() const { return view_ ? view_->scrollOriginY : 0; }

    DocViewState* view_ = nullptr;
    RECT clip_{};
    std::array<RECT, 16> saved_{};
    int depth_ = 0;
    int unsaved_ = 0;  // saves beyond the 16 places, still to be matched by restores
    int resolution_;
    int screenResolution_;
    PaletteTable palette_;
};

// Crossing of a segment with the vertical line at x (or the horizontal line at y), interpolated from
// the end with the smaller coordinate so that both directions give the same point.
int32_t SegmentYAtX(POINT a, POINT b, int32_t x);
int32_t SegmentXAtY(POINT a, POINT b, int32_t y);

// Fit-to-window scales in 1/16384 steps, within 1..16384.
int32_t FitScaleToLength(int32_t length, int32_t available);
int32_t FitScaleToSize(int32_t width, int32_t height, int32_t availableWidth, int32_t availableHeight);

}  // namespace geometry
