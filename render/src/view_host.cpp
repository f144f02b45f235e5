// The page window as the viewer's view hosts a page view, and plain text lines drawn with the painter.
#include <algorithm>

#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "geometry/objectgeometry.h"
#include "platform/page_window.h"
#include "render/gdipluspainter.h"
#include "render/object_drawing.h"
#include "render/velmar_view.h"

namespace render {

// View, window and host are linked by plain references and pointers, and the handlers capture
// this: view and window must outlive the host, and the host must stay at its address.
KPageWindowHost::KPageWindowHost(CVelmarView& view, platform::PageWindow& window) : view_(view), window_(window) {
    view_.viewWindow_ = &window_;
    view_.host_ = this;
    window_.SetPaintHandler([this](platform::DeviceContext& dc, const RECT& update) {
        // Has to come before the drawing, so that the page is drawn with the origin that matches
        // the window's present scroll position.
        FollowWindowScroll();
        KGdiPlusPainter painter(&dc, TRUE);
        painter.SetRenderContext(view_.SharedRender());
        painter.SetTextAlign(platform::TA_BASELINE);
        view_.DrawPage(painter, update);
        painter.ReleaseOutput();
    });
    window_.SetSizeHandler([this](int, int) { view_.OnViewSize(false); });
    view_.OnViewSize(true);
    UpdateScrollSizes();
}

KPageWindowHost::~KPageWindowHost() {
    // The handlers capture this and would otherwise call into a destroyed host.
    window_.SetPaintHandler(nullptr);
    window_.SetSizeHandler(nullptr);
    view_.viewWindow_ = nullptr;
    view_.host_ = nullptr;
}

CDC* KPageWindowHost::GetDC() {
    return window_.GetDC();
}

void KPageWindowHost::ReleaseDC(CDC* dc) {
    window_.ReleaseDC(dc);
}

POINT KPageWindowHost::GetScrollPosition() const {
    return window_.ScrollPosition();
}

void KPageWindowHost::UpdateScrollSizes() {
    docmodel::CVelmarDoc* doc = view_.document();
    if (!doc) return;
    const docmodel::DocViewState& v = doc->view();
    const SIZE canvas{view_.DocToDevice(v.pageMetrics.right), view_.DocToDevice(v.pageMetrics.bottom)};
    window_.SetScrollSizes(canvas);
    const SIZE client = window_.ClientSize();
    // Along an axis where the canvas is narrower than the window the page stays centred by the
    // document's own origin, and the window does not scroll.
    const POINT position{canvas.cx > client.cx ? std::max(0, view_.DocToDevice(v.scrollOriginX + v.pageMetrics.left)) : 0,
                         canvas.cy > client.cy ? std::max(0, view_.DocToDevice(v.scrollOriginY + v.pageMetrics.top)) : 0};
    window_.ScrollTo(position);
    // Read back rather than copied from position, as the window may settle elsewhere;
    // FollowWindowScroll then does not take this scroll for a new one.
    lastScroll_ = window_.ScrollPosition();
    window_.Invalidate(nullptr, true);
}

// The reverse of UpdateScrollSizes: a changed window position becomes the document's scroll
// origin.
void KPageWindowHost::FollowWindowScroll() {
    docmodel::CVelmarDoc* doc = view_.document();
    const POINT now = window_.ScrollPosition();
    if (!doc || (now.x == lastScroll_.x && now.y == lastScroll_.y)) return;
    docmodel::DocViewState& v = doc->view();
    // Each axis is written only when it moved, so the other keeps its exact origin instead of one
    // rounded through device units, and a centred axis keeps its centring.
    if (now.x != lastScroll_.x) v.scrollOriginX = view_.DeviceToDoc(now.x) - v.pageMetrics.left;
    if (now.y != lastScroll_.y) v.scrollOriginY = view_.DeviceToDoc(now.y) - v.pageMetrics.top;
    lastScroll_ = now;
}

}  // namespace render
