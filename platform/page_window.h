#pragma once
// A scrolled window that shows a page canvas. It keeps a backing image of its client area: drawing
// (inside or outside paint) goes there, and repaints show it. Coordinates are client pixels unless
// said otherwise; the scroll position is the canvas point at the client's top-left.
#include <functional>
#include <memory>

#include "platform/dc.h"
#include "types/wintypes.h"

class QWidget;

namespace platform {

class PageWindow {
  public:
    // The handler draws the update rectangle (client pixels) through the DC on the backing image.
    using PaintHandler = std::function<void(DeviceContext& dc, const RECT& update)>;
    using SizeHandler = std::function<void(int width, int height)>;

    // A top-level window with a client area of width x height; shown at once.
    static std::unique_ptr<PageWindow> Create(int width, int height);
    virtual ~PageWindow() = default;

    virtual SIZE ClientSize() const = 0;
    // The native window that child windows of the page (the in-place text editor) are made in; their
    // rectangles are client pixels of the page window. Children still there when the page window goes
    // are let go, hidden, not destroyed.
    virtual QWidget* ChildParent() = 0;
    virtual POINT ScrollPosition() const = 0;
    // The canvas size; the scroll position is kept within it.
    virtual void SetScrollSizes(SIZE canvas) = 0;
    virtual SIZE ScrollSizes() const = 0;
    virtual void ScrollTo(POINT canvasPoint) = 0;
    virtual POINT ScreenToClient(POINT screen) const = 0;
    // Null: the whole client area. Erase fills the area white before it is painted.
    virtual void Invalidate(const RECT* client, bool erase) = 0;
    // A DC on the backing image, origin at the client's top-left; given back with ReleaseDC, which
    // schedules a repaint.
    virtual DeviceContext* GetDC() = 0;
    virtual void ReleaseDC(DeviceContext* dc) = 0;
    virtual void SetPaintHandler(PaintHandler handler) = 0;
    virtual void SetSizeHandler(SizeHandler handler) = 0;
    // Changes the client size (as a user's resize does) and delivers the size callback.
    virtual void ResizeClient(int width, int height) = 0;
    // Runs pending paints now.
    virtual void Update() = 0;
    virtual const Bitmap& Backing() const = 0;

    // The feedback layer: an XOR mask over the backing image, shown as backing ^ mask. A DC on it
    // takes the XOR drawing modes (R2_NOTXORPEN, R2_XORPEN, R2_NOT, SRCINVERT and PATINVERT blits) and
    // changes shown pixels exactly as on the image itself, but the marks live apart from the image:
    // repaints underneath keep them, and drawing the same thing again removes them. Other modes have
    // no meaning on the mask. Given back with ReleaseOverlayDC, which schedules a repaint.
    virtual DeviceContext* GetOverlayDC() = 0;
    virtual void ReleaseOverlayDC(DeviceContext* dc) = 0;
    virtual void ClearOverlay() = 0;
    // The pixels as shown: the backing image with the feedback applied.
    virtual Bitmap Shown() const = 0;
};

}  // namespace platform
