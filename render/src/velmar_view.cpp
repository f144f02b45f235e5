/*
 * Connects a document to a window: it keeps the coordinate converter bound to the document's view
 * state, paints the page and its frame, and manages zoom and its history. Painting binds the
 * palette, sets the clip, draws the frame and page, and lets the editing layer add the selection
 * on top. DoZoom picks a percentage, writes it to the view state, then sets the scroll origin and
 * notifies rulers and tools. Client size must be known before a zoom can place the page. Editing
 * features are optional callbacks in the shared RenderContext, tested before they are called.
 */
#include "render/velmar_view.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "docmodel/velmar_doc.h"
#include "geometry/objectgeometry.h"
#include "platform/clipboard_formats.h"
#include "platform/page_window.h"
#include "render/context.h"
#include "render/page_drawing.h"

namespace render {

using docmodel::CVelmarDoc;
using docmodel::ObjectRecord;

namespace {

constexpr int kZoomMin = 10, kZoomMax = 6000;
// Pixels taken off the client width and height in total, not per side, before a fit is computed.
constexpr int kFitMargin = 40;

// The three private clipboard formats the view names; no data is exchanged in them.
struct ClipboardFormats {
    unsigned data = 0, outline = 0, html = 0;
};
ClipboardFormats g_clipboardFormats;

int32_t ClampZoom(int64_t z) {
    return static_cast<int32_t>(std::clamp<int64_t>(z, kZoomMin, kZoomMax));
}

// The zoom per cent at which `extent` document units fill `available` pixels.
int64_t FitZoom(int64_t available, int64_t extent, int dpi) {
    if (extent <= 0 || dpi <= 0) return 0;
    return available * 1638400 / (int64_t{dpi} * extent);
}

}  // namespace

CVelmarView::CVelmarView(bool withSelection) {
    // The formats are shared by the views in this process, so once data holds an identifier, later
    // views skip the registration.
    if (g_clipboardFormats.data == 0)
        g_clipboardFormats = {platform::RegisterClipboardFormat("Quillora3CFData"),
                              platform::RegisterClipboardFormat("QuilloraOutline3CFData"),
                              platform::RegisterClipboardFormat("HTML Format")};
    if (withSelection) selectionCapacity_ = kSelectionCapacity;
}

CVelmarView::~CVelmarView() = default;

const std::shared_ptr<RenderContext>& CVelmarView::SharedRender() {
    if (!render_) render_ = std::make_shared<RenderContext>();
    return render_;
}

// A document passed in is only borrowed and must outlive its use here; a null argument makes the
// view create and own an empty one, so document_ is set either way.
void CVelmarView::SetDocument(CVelmarDoc* document) {
    ownedDocument_.reset();
    if (document) {
        document_ = document;
    } else {
        ownedDocument_ = std::make_unique<CVelmarDoc>();
        document_ = ownedDocument_.get();
    }
    draw_.BindViewState(&document_->view());
    // A document with no positive resolution is treated as 96 dpi.
    draw_.SetResolution(document_->view().dpi > 0 ? document_->view().dpi : 96);
}

void CVelmarView::BindPalette() {
    if (!document_) return;
    draw_.BindViewState(&document_->view());
    BindPageScheme(draw_, *document_, document_->currentPage());
}

// Needs document_ to be set; the two hit tests check that before calling.
RECT CVelmarView::PageDeviceRect() {
    const SIZE extent = document_->GetPageExtent(-1, 0);
    RECT r{0, 0, extent.cx, extent.cy};
    DocToDeviceRect(r);
    return r;
}

// Window and coordinates.

void CVelmarView::PrepareDrawContext(DrawContext& ctx) {
    if (!document_) return;
    BindPalette();
    ctx.draw = &draw_;
    ctx.render = SharedRender();
    InitDrawContext(*document_, ctx);
    if (viewWindow_) {
        const POINT scroll = viewWindow_->ScrollPosition();
        // The origin moves against the scroll position: scrolled down by 120, originY is -120.
        ctx.originX = -scroll.x;
        ctx.originY = -scroll.y;
    }
}

void CVelmarView::ScreenToView(POINT& p) const {
    if (viewWindow_) p = viewWindow_->ScreenToClient(p);
}

void CVelmarView::GetViewClientRect(RECT& r) const {
    if (!viewWindow_) return;
    const SIZE s = viewWindow_->ClientSize();
    r = {0, 0, s.cx, s.cy};
}

void CVelmarView::GetVisibleArea(RECT& r) const {
    if (!viewWindow_) return;
    GetViewClientRect(r);
    const POINT scroll = viewWindow_->ScrollPosition();
    // Shifts the client rectangle into canvas coordinates, the reverse of ToWindowRect. An 800 by
    // 600 window scrolled down by 100 shows {0, 100, 800, 700}. With no window r keeps the value
    // it came with.
    r = {r.left + scroll.x, r.top + scroll.y, r.right + scroll.x, r.bottom + scroll.y};
}

void CVelmarView::ToWindowRect(RECT& r) const {
    if (!viewWindow_) return;
    const POINT scroll = viewWindow_->ScrollPosition();
    r = {r.left - scroll.x, r.top - scroll.y, r.right - scroll.x, r.bottom - scroll.y};
}

void CVelmarView::ToWindowPoint(POINT& p) const {
    if (!viewWindow_) return;
    const POINT scroll = viewWindow_->ScrollPosition();
    p = {p.x - scroll.x, p.y - scroll.y};
}

void CVelmarView::InvalidateAll(bool erase) {
    if (viewWindow_) viewWindow_->Invalidate(nullptr, erase);
}

void CVelmarView::InvalidateArea(const RECT& canvas, bool erase) {
    if (!viewWindow_) return;
    // Works on a copy, since ToWindowRect changes its argument and the caller's rectangle is
    // const.
    RECT r = canvas;
    ToWindowRect(r);
    viewWindow_->Invalidate(&r, erase);
}

void CVelmarView::InvalidateObject(const ObjectRecord& object, bool withHandles) {
    if (!viewWindow_) return;
    RECT r = object.bounds;
    DocToDeviceRect(r);
    geometry::NormalizeRect(r);
    // Takes in the last pixel column and row, which an exclusive right and bottom would leave
    // unpainted; handles need 8 more pixels on each side.
    r.right += 1;
    r.bottom += 1;
    if (withHandles) r = {r.left - 8, r.top - 8, r.right + 8, r.bottom + 8};
    viewWindow_->Invalidate(&r, true);
}

void CVelmarView::ApplyViewArea(int mode, int32_t x, int32_t y) {
    // Does nothing until a client size has been set, so a zoom stored before then changes the
    // percentage but not the scroll origin.
    if (!document_ || clientWidth_ <= 0 || clientHeight_ <= 0) return;
    draw_.BindViewState(&document_->view());
    draw_.SetViewArea(0, 0, clientWidth_, clientHeight_);
    draw_.SetScrollOrigin(mode, x, y, true);
}

void CVelmarView::UpdateViewScroll(bool, const POINT*) {
    // The host follows the document's scroll origin, which ApplyViewArea has already set.
    if (viewWindow_ && host_) host_->UpdateScrollSizes();
}

// Painting.

void CVelmarView::DrawPage(KPainter& painter, const RECT& updateRect) {
    if (!document_) return;
    BindPalette();
    draw_.SetClipRect(updateRect.left, updateRect.top, updateRect.right, updateRect.bottom);
    DrawPageFrame(painter, -1, pageShadow_, updateRect);
    DrawContext ctx;
    PrepareDrawContext(ctx);
    DrawCurrentPage(painter, *document_, ctx);
    // Runs last so that the selection marks lie over the page content.
    if (Render().editing.drawSelection) Render().editing.drawSelection(*this, painter);
}

void CVelmarView::DrawPageFrame(KPainter& painter, int page, int withShadow, const RECT&) {
    if (!document_) return;
    const SIZE extent = page < 0 ? document_->GetPageExtent(-1, 0) : document_->GetPageExtent(page, 1);
    POINT corners[2] = {{0, 0}, {extent.cx, extent.cy}};
    DocToDevicePoints(corners);
    // Left and top move out by one pixel, so the frame surrounds the page instead of covering its
    // first column and row.
    const int x0 = corners[0].x - 1, y0 = corners[0].y - 1, x1 = corners[1].x, y1 = corners[1].y;
    // Each segment is clipped by the document; the kept part is drawn from its smaller end.
    auto segment = [&](POINT a, POINT b, int extendEnd) {
        if (!draw_.ClipLine(a, b)) return;
        // The ends are put in ascending order after clipping, so that extendEnd adjusts the right
        // or lower end whichever way the segment was given.
        if (a.x > b.x || a.y > b.y) std::swap(a, b);
        painter.MoveTo(a.x, a.y);
        if (a.x == b.x)
            painter.LineTo(b.x, b.y + extendEnd);
        else
            painter.LineTo(b.x + extendEnd, b.y);
    };
    painter.PushPen(platform::PS_SOLID, 1, RGB(0, 0, 0), 0);
    segment({x0, y0}, {x1, y0}, 0);
    segment({x0, y0}, {x0, y1}, 0);
    segment({x1, y0}, {x1, y1}, 0);
    segment({x0, y1}, {x1, y1}, 0);
    painter.PopPen();
    if (withShadow) {
        painter.PushPen(platform::PS_SOLID, 5, RGB(0, 0, 0), 2);
        // A pen 5 wide centred on x1 + 3 covers x1 + 1 to x1 + 5, directly beside the frame line
        // at x1. Starting 7 pixels in from the corner makes it look like a cast shadow.
        segment({x1 + 3, y0 + 7}, {x1 + 3, y1 + 2}, -1);
        segment({x0 + 7, y1 + 3}, {x1 + 2, y1 + 3}, 1);
        painter.PopPen();
    }
}

// Zoom.

void CVelmarView::SaveZoomEntry(ZoomEntry& entry) const {
    entry.zoom = document_ ? document_->view().zoomPercent : 100;
    // Stores the top left corner in document units, worked out from the window centre, because
    // that is the form RestoreZoomEntry gives back to ApplyViewArea.
    POINT centre{clientWidth_ / 2, clientHeight_ / 2};
    DeviceToDocPoints({&centre, 1});
    entry.left = centre.x - DeviceToDoc(clientWidth_ / 2);
    entry.top = centre.y - DeviceToDoc(clientHeight_ / 2);
}

void CVelmarView::RestoreZoomEntry(const ZoomEntry& entry) {
    if (!document_) return;
    document_->view().zoomPercent = entry.zoom;
    // halfZoom must follow zoomPercent; DoZoom writes the two together in the same way.
    document_->view().halfZoom = entry.zoom / 2;
    ApplyViewArea(2, entry.left, entry.top);
}

void CVelmarView::PushZoom() {
    // A full history drops its oldest entry by shifting the rest down one place, so the newest is
    // still last.
    if (zoomHistoryCount_ == kZoomHistoryDepth) {
        std::move(zoomHistory_.begin() + 1, zoomHistory_.end(), zoomHistory_.begin());
        --zoomHistoryCount_;
    }
    SaveZoomEntry(zoomHistory_[static_cast<size_t>(zoomHistoryCount_++)]);
}

// TRUE means the view was fully restored and refreshed here, so DoZoom returns at once. FALSE
// makes it halve the zoom instead.
bool CVelmarView::PopZoom() {
    if (zoomHistoryCount_ <= 0 || !document_) return false;
    const ZoomEntry entry = zoomHistory_[static_cast<size_t>(--zoomHistoryCount_)];
    RestoreZoomEntry(entry);
    const POINT point{entry.left, entry.top};
    UpdateViewScroll(zoomMode_ != 0, &point);
    InvalidateAll(true);
    UpdateRulers(3);
    if (Render().editing.dispatchToolEvent) Render().editing.dispatchToolEvent(*this, 1408);
    return true;
}

// The type behind argument depends on the command: 39 expects a RECT in device pixels, 40 an
// int32_t percentage, and the others ignore it. The remembered mode is cleared first, so an
// unknown command, or a fit with nothing to fit, leaves no mode to repeat on resize.
void CVelmarView::DoZoom(int command, const void* argument) {
    zoomMode_ = 0;
    if (!document_) return;
    draw_.BindViewState(&document_->view());
    docmodel::DocViewState& view = document_->view();
    const int current = view.zoomPercent;
    const int dpi = draw_.GetResolution();
    const int64_t availW = clientWidth_ - kFitMargin, availH = clientHeight_ - kFitMargin;
    enum class Centre { Selection, Window, Page } centre = Centre::Selection;
    int64_t zoom = current;
    ViewEditingSeams& seams = Render().editing;
    switch (command) {
        case 31:
        case 32:
            PushZoom();
            zoom = command == 31 ? int64_t{current} * 2 : current / 2;
            zoomMode_ = 40;
            break;
        case 33:
            if (PopZoom()) return;
            zoom = current / 2;
            zoomMode_ = 40;
            centre = Centre::Window;
            break;
        case 34: {
            RECT frame{};
            bool found = seams.getSelectionFrame && seams.getSelectionFrame(*this, frame);
            if (!found && document_->currentPage()) {
                // With no selection frame, the union of the current page's object bounds is used;
                // the first object sets the rectangle and later ones widen it.
                for (const auto& obj : document_->currentPage()->objects) {
                    if (!obj) continue;
                    const RECT& b = obj->bounds;
                    frame = found ? RECT{std::min(frame.left, b.left), std::min(frame.top, b.top),
                                         std::max(frame.right, b.right), std::max(frame.bottom, b.bottom)}
                                  : b;
                    found = true;
                }
            }
            if (!found) return;
            ClearZoomHistory();
            const int64_t zx = FitZoom(availW, int64_t{frame.right} - frame.left, dpi);
            const int64_t zy = FitZoom(availH, int64_t{frame.bottom} - frame.top, dpi);
            // An axis with no extent gives 0 and borrows the other's value: for a vertical line
            // with zx 0 and zy 250 the result is 250. If both are 0, the current zoom is kept.
            zoom = std::min(zx > 0 ? zx : zy, zy > 0 ? zy : zx);
            zoomMode_ = 34;
            break;
        }
        case 35:
        case 36:
        case 37: {
            ClearZoomHistory();
            const SIZE extent = document_->GetPageExtent(-1, 0);
            const int64_t zx = FitZoom(availW, extent.cx, dpi), zy = FitZoom(availH, extent.cy, dpi);
            // 36 fits the width, 37 the height, and 35 takes the smaller so the whole page shows.
            zoom = command == 36 ? zx : command == 37 ? zy : std::min(zx, zy);
            zoomMode_ = command;
            centre = Centre::Page;
            break;
        }
        case 38:
            ClearZoomHistory();
            zoom = 100;
            zoomMode_ = 38;
            break;
        case 39: {
            PushZoom();
            zoomMode_ = 39;
            centre = Centre::Window;
            if (!argument) break;
            RECT r = *static_cast<const RECT*>(argument);
            // The drag direction is read from the device rectangle before it is converted; it
            // decides between halving and doubling below.
            const bool rightToLeft = r.right < r.left;
            DeviceToDocRect(r);
            const int64_t w = std::llabs(int64_t{r.right} - r.left), h = std::llabs(int64_t{r.bottom} - r.top);
            // A drag along one axis has no extent to fit on the other: halve or double instead.
            if (h == 0 || w == 0)
                zoom = rightToLeft ? current / 2 : int64_t{current} * 2;
            else
                zoom = std::min(int64_t{clientWidth_} * 16384 / w, int64_t{clientHeight_} * 16384 / h);
            break;
        }
        case 40:
            PushZoom();
            zoomMode_ = 40;
            zoom = argument ? *static_cast<const int32_t*>(argument) : 0;
            break;
        default:
            return;
    }
    // Zero stands for no choice, as when 40 comes without an argument. The clamp then applies to
    // the rest: halving 15 gives 7, which becomes 10.
    if (zoom == 0) zoom = current;
    const int32_t z = ClampZoom(zoom);

    POINT middle{clientWidth_ / 2, clientHeight_ / 2};
    // Must run before the new percentage is written, because draw_ is bound to that same view
    // state and the centre has to be measured at the old zoom.
    DeviceToDocPoints({&middle, 1});
    bool fromWindow = true;
    if (centre == Centre::Selection) {
        RECT sel{};
        if (seams.getSelectionOrigin && seams.getSelectionOrigin(*this, sel)) {
            // Halves the difference rather than the sum, which avoids overflow when both
            // coordinates are large.
            middle = {sel.left + (sel.right - sel.left) / 2, sel.top + (sel.bottom - sel.top) / 2};
            fromWindow = false;
        }
    }
    // An unchanged percentage ends here, except for the fit commands 34 to 37, which still have to
    // reposition the view.
    if (z == current && !(command >= 34 && command <= 37)) return;
    view.zoomPercent = z;
    view.halfZoom = z / 2;
    if (centre == Centre::Page) {
        ApplyViewArea(1, 0, 0);
        UpdateViewScroll(true, nullptr);
    } else {
        // Computed after the new zoom is stored, so the half window is measured at the new scale.
        const POINT topLeft{middle.x - DeviceToDoc(clientWidth_ / 2), middle.y - DeviceToDoc(clientHeight_ / 2)};
        if (fromWindow) {
            ApplyViewArea(1, 0, 0);
            UpdateViewScroll(true, &topLeft);
        } else {
            ApplyViewArea(2, topLeft.x, topLeft.y);
            UpdateViewScroll(false, &topLeft);
        }
    }
    if (seams.hasPendingTool && seams.hasPendingTool(*this) && seams.dispatchToolEvent)
        seams.dispatchToolEvent(*this, 0x2010);
    UpdateRulers(3);
    if (seams.dispatchToolEvent) seams.dispatchToolEvent(*this, 1408);
}

void CVelmarView::SetClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
}

// The size is stored before any zoom, as DoZoom fits against it. The first call fits the whole
// page. Later calls repeat the remembered mode without an argument: 34 to 37 fit again, 38 asks
// for 100, and 39 and 40 keep the current zoom.
void CVelmarView::OnViewSize(bool first) {
    if (viewWindow_) {
        const SIZE s = viewWindow_->ClientSize();
        SetClientSize(s.cx, s.cy);
    }
    const bool positive = clientWidth_ > 0 && clientHeight_ > 0;
    if (first) {
        if (document_) draw_.BindViewState(&document_->view());
        if (positive) DoZoom(35);
        initialised_ = 1;
    } else if (positive && zoomMode_ != 0) {
        DoZoom(zoomMode_);
    }
}

bool CVelmarView::HitPageBorder(int x, int y) {
    if (!document_) return false;
    const RECT r = PageDeviceRect();
    // The band is 3 pixels either way: an edge at 100 accepts 97 to 103. The alongX and alongY
    // tests keep a point on an edge's extension, far from the page, from counting.
    const auto near = [](int v, int edge) { return edge - 3 <= v && v <= edge + 3; };
    const bool alongY = r.top - 3 <= y && y <= r.bottom + 3;
    const bool alongX = r.left - 3 <= x && x <= r.right + 3;
    return (near(x, r.left) && alongY) || (near(x, r.right) && alongY) || (near(y, r.top) && alongX) ||
           (near(y, r.bottom) && alongX);
}

bool CVelmarView::HitPageCorner(POINT p) {
    if (!document_) return false;
    const RECT r = PageDeviceRect();
    const auto near = [](int v, int edge) { return edge - 3 <= v && v <= edge + 3; };
    // A corner needs a vertical and a horizontal edge nearby at once. Such a point also passes
    // HitPageBorder, so a caller that tells the two apart has to test the corner first.
    return (near(p.x, r.left) || near(p.x, r.right)) && (near(p.y, r.top) || near(p.y, r.bottom));
}

// Changes.

void CVelmarView::OnObjectsChanged(bool modified, int page, bool refreshPages, bool redraw) {
    if (!document_) return;
    // The flag is passed on when modified is false too, as 0, so a call made only to redraw still
    // touches it.
    document_->SetModifiedFlag(modified ? 1 : 0);
    // Cached page objects are rebuilt by the drawing pass itself; nothing is held between passes.
    (void)page;
    (void)refreshPages;
    if (redraw) RequestRedraw(0, page);
}

int CVelmarView::ApplyPageSetup() {
    // The page-setup editing hook of this viewer always cancels.
    return 0;
}

// The editing layer's calls.

void CVelmarView::DrawObjectOffset(KPainter& painter, ObjectRecord& object, DrawContext& ctx, POINT delta) {
    // This and the next three calls do nothing when the editing layer has not installed the
    // matching callback, so a plain viewer can run without them.
    if (Render().editing.drawObjectOffset) Render().editing.drawObjectOffset(*this, painter, object, ctx, delta);
}

void CVelmarView::RecalcAndInvalidate(ObjectRecord& object, int withHandles) {
    if (Render().editing.recalcAndInvalidate) Render().editing.recalcAndInvalidate(*this, object, withHandles);
}

void CVelmarView::RevalidateConnector(ObjectRecord& object) {
    if (Render().editing.revalidateConnector) Render().editing.revalidateConnector(*this, object);
}

void CVelmarView::RefreshSelectionArea(const RECT& rect) {
    if (Render().editing.refreshSelectionArea) Render().editing.refreshSelectionArea(*this, rect);
}

}  // namespace render
