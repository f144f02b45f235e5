// The selection frame, its screen areas and the selection queries of the page view.
#include <algorithm>

#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "geometry/objectgeometry.h"
#include "platform/page_window.h"
#include "types/rects.h"

namespace editing {

// Squeezes null entries out of the selection, then rebuilds its rectangles and kind mask. `kept`
// never runs ahead of i, so no entry is overwritten before it is read, and handles move together
// with their items.
void EditingLayer::ComputeSelectionFrame() {
    int kept = 0;
    for (int i = 0; i < selCount_; ++i)
        if (docmodel::ObjectRecord* o = selItems_[static_cast<size_t>(i)]) {
            selHandles_[static_cast<size_t>(kept)] = selHandles_[static_cast<size_t>(i)];
            selItems_[static_cast<size_t>(kept++)] = o;
        }
    std::fill(selItems_.begin() + kept, selItems_.begin() + selCount_, nullptr);
    selCount_ = kept;
    selKinds_ = 0;
    rcSelFrameDoc_ = rcSelBounds_ = rcSelFrame_ = RECT{};
    for (int i = 0; i < selCount_; ++i) {
        const docmodel::ObjectRecord& o = *selItems_[static_cast<size_t>(i)];
        RECT frame = o.frame, bounds = o.bounds;
        geometry::NormalizeRect(frame);
        geometry::NormalizeRect(bounds);
        rcSelFrameDoc_ = i == 0 ? frame : RectSpan(rcSelFrameDoc_, frame);
        rcSelBounds_ = i == 0 ? bounds : RectSpan(rcSelBounds_, bounds);
        // A text box counts as text. Kind k sets bit k - 1, so kind 6 sets 0x20; kinds outside the
        // listed ranges leave the mask alone.
        const int k = o.kind == docmodel::kTextBox ? docmodel::kText : o.kind;
        if ((k >= 1 && k <= 4) || (k >= 6 && k <= 12) || k == 14 || (k >= 16 && k <= 18) || k == 24)
            selKinds_ |= 1u << (k - 1);
    }
    // The device frame reflects the view mapping at the time of this call, while rcSelFrameDoc_
    // stays in document units.
    rcSelFrame_ = rcSelFrameDoc_;
    if (selCount_ > 0) view_.DocToDeviceRect(rcSelFrame_);
}

void EditingLayer::InflateBy10(RECT& r) {
    r = RectInflated(r, 10);
}

// A rectangle from 100 to 200 becomes 96 to 205: four on either side and one more at the right and
// bottom.
void EditingLayer::InflateBy4Plus1(RECT& r) {
    r = RectInflated(r, 4);
    r.right += 1;
    r.bottom += 1;
}

// The margin is added after the conversion, so it is 10 device pixels at any zoom.
void EditingLayer::InvalidateObjectArea(const RECT& docArea) {
    if (!view_.viewWindow()) return;
    RECT r = docArea;
    view_.DocToDeviceRect(r);
    geometry::NormalizeRect(r);
    InflateBy10(r);
    view_.viewWindow()->Invalidate(&r, true);
}

void EditingLayer::InvalidateSelectionArea() {
    if (selCount_ > 0) InvalidateObjectArea(rcSelBounds_);
}

// Without a selection the current object stands in and counts as 1. With neither, `out` is emptied
// and 0 returned.
int EditingLayer::GetSelectionScreenRect(RECT& out) const {
    int count = selCount_;
    RECT r = rcSelBounds_;
    if (count == 0) {
        docmodel::ObjectRecord* current = const_cast<EditingLayer*>(this)->CurrentObject();
        if (!current) {
            out = {};
            return 0;
        }
        r = current->bounds;
        count = 1;
    }
    view_.DocToDeviceRect(r);
    geometry::NormalizeRect(r);
    out = RectInflated(r, 4);
    return count;
}

void EditingLayer::RecalcSelectionFrame() {
    RECT before{}, after{};
    // The old area must be measured before ComputeSelectionFrame overwrites the bounds. The test
    // of selCount_ keeps the current-object fallback from passing for a selection.
    const bool had = GetSelectionScreenRect(before) > 0 && selCount_ > 0;
    ComputeSelectionFrame();
    const bool has = selCount_ > 0 && GetSelectionScreenRect(after) > 0;
    if (!view_.viewWindow() || (!had && !has)) return;
    RECT r = had && has ? RectSpan(before, after) : had ? before : after;
    r = RectInflated(r, 10);
    view_.viewWindow()->Invalidate(&r, true);
}

void EditingLayer::MoveSelectionTo(const RECT& docRect) {
    RecalcSelectionFrame();
    // A rectangle without width or height adds no repaint beyond that of the selection itself.
    if (docRect.left == docRect.right || docRect.top == docRect.bottom || !view_.viewWindow()) return;
    RECT r = docRect;
    view_.DocToDeviceRect(r);
    geometry::NormalizeRect(r);
    r = RectInflated(r, 10);
    r.right += 1;
    r.bottom += 1;
    view_.viewWindow()->Invalidate(&r, true);
}

// The result is in document units; `out` is not written when 0 is returned.
int EditingLayer::GetSelectionOrigin(RECT& out) const {
    if (selCount_ > 0) {
        out = rcSelBounds_;
        return selCount_;
    }
    if (docmodel::ObjectRecord* current = const_cast<EditingLayer*>(this)->CurrentObject()) {
        out = current->bounds;
        return 1;
    }
    return 0;
}

// Entries are used without a null test, so ComputeSelectionFrame must have compacted the list
// since an item was last nulled.
void EditingLayer::GetSelectionRect(RECT& out) const {
    out = {};
    for (int i = 0; i < selCount_; ++i) {
        RECT r = selItems_[static_cast<size_t>(i)]->rect;
        geometry::NormalizeRect(r);
        out = i == 0 ? r : RectSpan(out, r);
    }
}

// The active tool answers with the pointer in the event's integer result; 0 reads as no object.
docmodel::ObjectRecord* EditingLayer::CurrentObject() {
    return reinterpret_cast<docmodel::ObjectRecord*>(DispatchToolEvent(kEvCurrentObject, 0, nullptr));
}

}  // namespace editing
