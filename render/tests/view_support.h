/*
 * Builds the fixture of the page-view tests: a document whose single slide has a fixed size at 96
 * dpi, and plain callbacks that let a view draw and invalidate without an editing layer.
 * Rectangles go to the document's current page, which the constructor has already chosen. The
 * callbacks keep no state, working only on what is passed in.
 */
#pragma once
// A one-slide document of 10 x 7.5 inches with solid rectangles, for the page-view tests.
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "geometry/objectgeometry.h"
#include "platform/font.h"
#include "platform/page_window.h"
#include "render/object_drawing.h"
#include "render/velmar_view.h"

struct ViewDoc {
    docmodel::CVelmarDoc doc;
    static constexpr int32_t kWidth = 163840, kHeight = 122880;

    ViewDoc() {
        platform::SetFixedScreenDpi(96);
        // The call to slides().at(0) below relies on the slide that Reset leaves in the document.
        doc.Reset(0);
        const SIZE size{kWidth, kHeight};
        docmodel::CVelmarDoc::UpdatePageMetrics(*doc.slides().at(0), &size);
        doc.SetCurrentPage(0, docmodel::kSlidePage);
        doc.view().dpi = 96;
    }
    // A solid, borderless rectangle on the current page (document units).
    docmodel::ObjectRecord* AddRect(RECT frame, COLORREF c) {
        docmodel::ObjectPtr obj = docmodel::CreateDrawObject(0);
        obj->setKind(docmodel::kRectangle);
        obj->frame = obj->bounds = obj->rect = frame;
        auto* data = obj->as<docmodel::RectData>();
        docmodel::SolidFill fill;
        fill.color.entry.red = GetRValue(c);
        fill.color.entry.green = GetGValue(c);
        fill.color.entry.blue = GetBValue(c);
        fill.color.entry.kind = 1;
        data->fill.body = fill;
        // Taken before the move, which hands ownership to the document; the returned pointer is
        // valid only while the document keeps the object.
        docmodel::ObjectRecord* raw = obj.get();
        doc.AppendObject(*doc.currentPage(), std::move(obj));
        return raw;
    }
};

// What the page view needs of the editing layer above it, for its own tests: nothing selected, no
// tool pending; offset copies, recomputed objects and refreshed areas drawn and invalidated plainly.
inline render::ViewEditingSeams TestEditingSeams() {
    using namespace render;
    ViewEditingSeams s;
    s.getSelectionOrigin = [](CVelmarView&, RECT&) { return false; };
    s.getSelectionFrame = [](CVelmarView&, RECT&) { return false; };
    s.hasPendingTool = [](CVelmarView&) { return false; };
    s.dispatchToolEvent = [](CVelmarView&, int) {};
    s.drawSelection = [](CVelmarView&, render::KPainter&) {};
    s.drawObjectOffset = [](CVelmarView&, render::KPainter& painter, docmodel::ObjectRecord& object, DrawContext& ctx,
                            POINT delta) { DrawObject(painter, &object, ctx, delta.x, delta.y); };
    // Invalidates twice, before and after the geometry is recomputed, so that both the area the
    // object leaves and the one it takes up are redrawn.
    s.recalcAndInvalidate = [](CVelmarView& view, docmodel::ObjectRecord& object, int withHandles) {
        view.InvalidateObject(object, withHandles != 0);
        geometry::UpdateObjectGeometry(object, true, true);
        view.InvalidateObject(object, withHandles != 0);
    };
    s.revalidateConnector = [](CVelmarView&, docmodel::ObjectRecord& object) {
        if (object.kind == docmodel::kConnector) geometry::UpdateObjectGeometry(object, true, false);
    };
    s.refreshSelectionArea = [](CVelmarView& view, const RECT& rect) {
        if (!view.viewWindow()) return;
        RECT r = rect;
        view.DocToDeviceRect(r);
        geometry::NormalizeRect(r);
        // Eight pixels of margin, one more at right and bottom because those RECT edges are
        // exclusive: 10 to 20 becomes 2 to 29. Without the normalizing above, swapped edges would
        // move inwards instead.
        r = {r.left - 8, r.top - 8, r.right + 9, r.bottom + 9};
        view.viewWindow()->Invalidate(&r, true);
    };
    // Repeats the first corner as a fifth point: drawHandleMarks stays unset, so the points are
    // joined by a line and this closes the outline.
    s.buildDrawPath = [](CVelmarView&, docmodel::ObjectRecord& object, std::vector<POINT>& out) {
        const RECT& f = object.frame;
        out = {{f.left, f.top}, {f.right, f.top}, {f.right, f.bottom}, {f.left, f.bottom}, {f.left, f.top}};
        return static_cast<int>(out.size());
    };
    return s;
}
