// Hit tests against the selection and connection sites, selecting by click, band and page order, and
// the layer locks.
#include <algorithm>
#include <cstdlib>

#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/settings.h"
#include "geometry/connector.h"
#include "geometry/objectgeometry.h"
#include "geometry/objecthit.h"
#include "platform/messages.h"
#include "types/rects.h"

namespace editing {

namespace {

// Shown by CheckLayerLocked when the current layer refuses an edit; IsObjectLocked stays silent.
constexpr uint32_t kMessageLayerLocked = 6194;

}  // namespace

// The point is in device pixels. A single selected object is tested through rcSelFrame_, while
// several are tested one by one through their bounds, converted to device units first. Edges count
// as inside. A hit returns kHandleMove and a miss 0; index, when given, receives the position in
// the selection, or -1 on a miss.
int EditingLayer::HitTestSelection(POINT p, bool useBand, int* index) {
    if (index) *index = -1;
    if (selCount_ == 0) return 0;
    if (selCount_ == 1) {
        RECT& f = rcSelFrame_;
        // A flat object (a horizontal or vertical line) is hit within 2 pixels of it.
        if (f.left == f.right) {
            // f refers to rcSelFrame_ itself, so the widening lasts: left = right = 100 becomes 98
            // to 102, and the next call finds unequal sides and leaves them alone.
            f.left -= 2;
            f.right += 2;
        } else if (f.top == f.bottom) {
            f.top -= 2;
            f.bottom += 2;
        }
        if (p.x >= f.left && p.x <= f.right && p.y >= f.top && p.y <= f.bottom) {
            if (index) *index = 0;
            return kHandleMove;
        }
    } else {
        for (int i = 0; i < selCount_; ++i) {
            RECT b = selItems_[static_cast<size_t>(i)]->bounds;
            view_.DocToDeviceRect(b);
            geometry::NormalizeRect(b);
            if (p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom) {
                if (index) *index = i;
                return kHandleMove;
            }
        }
    }
    // The text frame band is tried after the boxes, so a point inside a box is answered by that
    // box even when it also lies on a band.
    if (useBand)
        for (int i = 0; i < selCount_; ++i)
            if (HitTextFrameBand(*selItems_[static_cast<size_t>(i)], p)) {
                if (index) *index = i;
                return kHandleMove;
            }
    return 0;
}

// Finds a connection site near p, which is in document units here, unlike in HitTestSelection. A
// first sweep gathers pickable objects whose grown bounds hold the point, then two passes look at
// their sites. The first site close enough in page order wins; out is written on a hit and left
// alone when the result is 0.
int EditingLayer::HitTestObject(POINT p, SiteHit& out, const docmodel::ObjectRecord* excluded, int connectors) {
    docmodel::CVelmarDoc* doc = document();
    if (!doc || !doc->currentPage()) return 0;
    const int32_t tolerance = view_.DeviceToDoc(8);
    const int32_t grow = view_.DeviceToDoc(5);
    EnsureSelectionCapacity();
    std::vector<docmodel::ObjectRecord*> found;
    for (auto& o : doc->currentPage()->objects) {
        // The cap keeps found within selCapacity_, which EnsureSelectionCapacity has just brought
        // up to date, before the list is copied into selWork_.
        if (static_cast<int>(found.size()) >= selCapacity_) break;
        if (o.get() == excluded || !doc->IsObjectPickable(*o)) continue;
        RECT b = o->bounds;
        geometry::NormalizeRect(b);
        b = RectInflated(b, grow);
        if (p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom) found.push_back(o.get());
    }
    std::copy(found.begin(), found.end(), selWork_.begin());
    for (int pass = 0; pass < 2; ++pass) {
        // With connectors equal to 1, pass 0 takes the connectors and pass 1 the other objects;
        // with another value the order is reversed. A site of the preferred sort thus wins even
        // over a nearer one of the other sort.
        const bool wantConnectors = (pass == 0) == (connectors == 1);
        for (docmodel::ObjectRecord*& o : found) {
            if (!o || (o->kind == docmodel::kConnector) != wantConnectors) continue;
            for (const docmodel::PathPoint& s : geometry::GetShapeSites(*o)) {
                // The subtraction is done in 64 bits so that far apart coordinates cannot
                // overflow. The comparison is strict: with a tolerance of 80, a distance of 79
                // hits and 80 misses.
                if (std::abs(int64_t{s.x} - p.x) < tolerance && std::abs(int64_t{s.y} - p.y) < tolerance) {
                    out = {o, s.x, s.y, s.flags, s.flags};
                    return 1;
                }
            }
            if (pass == 0) o = nullptr;
        }
    }
    return 0;
}

// Stores the top left corner of all selected rects in lastTracked as the origin of the move. It
// starts from INT32_MAX so that the first object sets both coordinates; rects from (50,20) and
// (10,70) give (10,20). An empty selection returns 0 and leaves lastTracked as it was.
int EditingLayer::BeginMove() {
    if (selCount_ == 0) return 0;
    POINT corner{INT32_MAX, INT32_MAX};
    for (int i = 0; i < selCount_; ++i) {
        RECT r = selItems_[static_cast<size_t>(i)]->rect;
        geometry::NormalizeRect(r);
        corner = {std::min(corner.x, r.left), std::min(corner.y, r.top)};
    }
    lastTracked = corner;
    return kHandleMove;
}

// Selects by a click at a device point and returns the resulting count. Bit 0x40000 toggles the
// object hit instead of replacing the selection. The current selection is tested first, and the
// page is searched when that misses.
int EditingLayer::TrackSelection(POINT p, uint32_t flags) {
    docmodel::CVelmarDoc* doc = document();
    if (!doc) return selCount_;
    const bool replace = !(flags & 0x40000);
    POINT docPoint = p;
    view_.DeviceToDocPoints({&docPoint, 1});
    if (selCount_ > 0) {
        int index = -1;
        if (HitTestSelection(p, true, &index)) {
            InvalidateSelectionArea();
            docmodel::ObjectRecord* first = selItems_[0];
            // A click on an already selected group reaches for the member under the point. When
            // replacing, the group stays first and the member second, hence the count of 2.
            if (index == 0 && docmodel::IsGroupObject(first) && AreAllInFirstGroup()) {
                if (docmodel::ObjectRecord* member = geometry::HitTestGroup(*doc, view_.draw(), first, docPoint, 0x11)) {
                    if (replace) {
                        docmodel::ObjectRecord* both[2] = {first, member};
                        SetSelection(both, 2);
                        return 2;
                    }
                    ToggleSelected(member);
                    return selCount_;
                }
            }
            CollapseSelection();
            // The index was found before CollapseSelection, which may leave fewer items, so it is
            // checked against the new count.
            if (index >= selCount_) index = 0;
            if (replace) {
                // The pointer is copied out so that SetSelection is not handed an address inside
                // selItems_.
                docmodel::ObjectRecord* hit = selItems_[static_cast<size_t>(index)];
                SetSelection(&hit, 1);
                return 1;
            }
            ToggleSelected(selItems_[static_cast<size_t>(index)]);
            return selCount_;
        }
        CollapseSelection();
        if (replace)
            RefreshSelection();
        else
            InvalidateSelectionArea();
    }
    EnsureSelectionCapacity();
    std::vector<docmodel::ObjectRecord*> found;
    const uint32_t mode = (flags & 0x20000) ? geometry::kHitOutline : geometry::kHitOutline | geometry::kHitInterior;
    const int n = geometry::FindObjectsAt(*doc, view_.draw(), docPoint, found, mode, selCapacity_);
    if (n <= 0) return selCount_;
    docmodel::ObjectRecord* top = found.back();
    if (replace)
        SetSelection(&top, 1);
    else
        ToggleSelected(top);
    return selCount_;
}

int EditingLayer::SelectInRect(const RECT& deviceRect, uint32_t flags) {
    docmodel::CVelmarDoc* doc = document();
    if (!doc) return 0;
    const bool replace = !(flags & 0x40000);
    RECT r = deviceRect;
    view_.DeviceToDocRect(r);
    // A band dragged up or to the left arrives with its sides swapped, so it is put in order
    // before the search.
    geometry::NormalizeRect(r);
    if (selCount_ > 0) {
        if (replace)
            RefreshSelection();
        else
            InvalidateSelectionArea();
    }
    EnsureSelectionCapacity();
    std::vector<docmodel::ObjectRecord*> found;
    const int n = doc->FindObjectsInRect(r, found, settings().selectFullEnclosed != 0, selCapacity_);
    if (n <= 0) return selCount_;
    if (!replace) {
        for (docmodel::ObjectRecord* o : found) ToggleSelected(o);
        return selCount_;
    }
    return SetSelection(found.data(), n);
}

int EditingLayer::SelectNextObject(bool previous, bool clearFirst) {
    docmodel::CVelmarDoc* doc = document();
    if (!doc) return 0;
    // The walk starts from the last selected object, or from null when nothing is selected. It is
    // read before RefreshSelection runs, and if no neighbour is found the selection stays
    // unchanged.
    docmodel::ObjectRecord* from = selCount_ > 0 ? selItems_[static_cast<size_t>(selCount_ - 1)] : nullptr;
    docmodel::ObjectRecord* next = nullptr;
    if (previous)
        doc->GetPrevObject(next, from);
    else
        doc->GetNextObject(next, from);
    if (!next) return selCount_;
    if (clearFirst) RefreshSelection();
    SetSelection(&next, 1);
    return selCount_;
}

int EditingLayer::CheckLayerLocked() {
    docmodel::CVelmarDoc* doc = document();
    if (!doc || !(doc->GetCurrentLayerFlags() & 1)) return 0;
    messages().ShowString(kMessageLayerLocked);
    return 1;
}

// Looks at the layer of the given object, where CheckLayerLocked looks at the current layer; bit 0
// is the lock in both. Without a document the answer is false.
bool EditingLayer::IsObjectLocked(docmodel::ObjectRecord& object) {
    docmodel::CVelmarDoc* doc = document();
    return doc && (doc->GetObjectLayerFlags(object) & 1);
}

}  // namespace editing
