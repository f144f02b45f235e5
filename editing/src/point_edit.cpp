/*
 * Reshapes a path through its points and curve handles: hit testing, selecting, dragging,
 * inserting and running point commands, with XOR drawing as live feedback. BeginPointEdit reads
 * the path into points_, the committed records, and work_, the copy that a drag changes. A hit
 * picks a record and a code, drag calls move work_, and release hands the result to
 * ApplyEditPoints, which writes the object and reads both lists back. A second XOR pass erases the
 * first, so markers and feedback have to come off the screen before the records they were drawn
 * from change.
 */
#include "editing/point_edit.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "docmodel/object_ops.h"
#include "editing/src/tool_support.h"
#include "editing/src/unit_text.h"
#include "editing/src/xor_drawing.h"
#include "geometry/bezier.h"
#include "geometry/curvefit.h"
#include "geometry/geomath.h"
#include "geometry/objectgeometry.h"
#include "platform/page_window.h"
#include "platform/strings.h"
#include "render/velmar_view.h"

namespace editing {

namespace {

// Tolerances are device pixels on either side of the target, so the catch area keeps its screen
// size at every zoom.
constexpr int kPointTolerancePx = 4;
constexpr int kSegmentTolerancePx = 2;
// One flag with two uses: in selection it toggles or extends, and during a drag it constrains the
// angle of the movement.
constexpr uint32_t kFlagToggle = 0x40000;
constexpr int kStatusSelected = 6160;
constexpr int kStatusSelectedMany = 6161;
constexpr int kStatusMoved = 6162;
constexpr int kStatusLineNode = 6165;
constexpr int kStatusCurveNode = 6166;

// "%d " and the message.
std::u16string CountText(int count, int message) {
    return Widen(std::to_string(count)) + u" " + std::u16string(platform::LoadString(message));
}

bool Same(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}
POINT Add(POINT a, POINT d) {
    return {a.x + d.x, a.y + d.y};
}
POINT Sub(POINT a, POINT b) {
    return {a.x - b.x, a.y - b.y};
}

// The segment from a to b as device points: straight, or the flattened curve of their handles.
std::vector<POINT> SegmentPolyline(const EditPoint& a, const EditPoint& b) {
    if (!a.hasHandleOut() && !b.hasHandleIn()) return {a.anchor, b.anchor};
    std::array<POINT, 51> flat{};
    // FlattenBezier returns how many entries of the fixed buffer it filled, and only those are
    // passed on.
    const int n = geometry::FlattenBezier(geometry::Bezier{{a.anchor, a.handleOut, b.handleIn, b.anchor}}, flat);
    return {flat.begin(), flat.begin() + n};
}

}  // namespace


POINT PointEditor::ToDevice(POINT p) const {
    view_.DocToDevicePoints(std::span(&p, 1));
    return p;
}

POINT PointEditor::ToDocument(POINT p) const {
    view_.DeviceToDocPoints(std::span(&p, 1));
    return p;
}

// The test is made in device space and covers a square, not a circle: with a tolerance of 4, a
// pointer 4 pixels off on both axes still hits, and 5 pixels off on one axis misses.
bool PointEditor::Near(POINT doc, POINT device, int tolerance) const {
    const POINT d = ToDevice(doc);
    return std::abs(d.x - device.x) <= tolerance && std::abs(d.y - device.y) <= tolerance;
}

// Drops the session state without drawing anything. Markers and feedback still on screen must be
// hidden first, because erasing them needs the records and flags cleared here.
void PointEditor::Disarm() {
    armed_ = false;
    points_.clear();
    work_.clear();
    subpathFirst_.clear();
    editIndex_ = -1;
    trackState_ = 0;
    started_ = false;
    markersShown_ = feedbackShown_ = false;
}

bool PointEditor::BuildEditPoints() {
    const auto* path = object_ ? object_->as<docmodel::PathData>() : nullptr;
    if (!path) return false;
    // points_ and work_ start out identical and must keep the same length, since other methods use
    // one index for both.
    GetPolylinePoints(*object_, points_, path->points.size() + 2);
    work_ = points_;
    IndexSubpaths();
    return true;
}

// Stores for each record the index of its subpath's first point. NextOf and PrevOf rely on it, so
// it has to be rebuilt whenever work_ gains, loses or reorders records.
void PointEditor::IndexSubpaths() {
    subpathFirst_.assign(work_.size(), 0);
    for (const Subpath& s : FindSubpaths(work_))
        for (size_t k = s.first; k <= s.last; ++k) subpathFirst_[k] = s.first;
}

// Gives the end point of the segment that leaves k, or nothing at the end of an open subpath. In a
// closed subpath of points 0 to 3, NextOf(2) is 3 and NextOf(3) wraps to 0; a closed subpath of a
// single point has no segment.
std::optional<size_t> PointEditor::NextOf(size_t k) const {
    if (k >= work_.size()) return std::nullopt;
    if (!work_[k].endsSubpath() && k + 1 < work_.size() && !work_[k + 1].startsSubpath()) return k + 1;
    if (work_[k].closesSubpath() && k < subpathFirst_.size() && subpathFirst_[k] != k) return subpathFirst_[k];
    return std::nullopt;
}

std::optional<size_t> PointEditor::PrevOf(size_t k) const {
    if (k >= work_.size() || k >= subpathFirst_.size()) return std::nullopt;
    if (subpathFirst_[k] != k) return k - 1;
    // The first point of a closed subpath is entered from its last point.
    for (size_t j = k; j < work_.size() && subpathFirst_[j] == k; ++j)
        if (work_[j].closesSubpath()) return j;
    return std::nullopt;
}

// Returns 0 when the object can't be edited, 1 for kinds edited without a point list, and
// otherwise the number of points, at least 1. The object is kept by pointer, so it must stay alive
// until the session is freed or reverted.
int PointEditor::BeginPointEdit(docmodel::ObjectRecord* object, const MessageSink& message) {
    FreePointEdit();
    state_ = {};
    armed_ = false;
    markersShown_ = false;
    type_ = 0;
    const auto say = [&](int m) {
        if (message) message(m);
    };
    if (!object) {
        say(6191);
        return 0;
    }
    switch (object->kind) {
        case docmodel::kRectangle:
        case docmodel::kEllipse:
        case docmodel::kPie:
        case docmodel::kGroup:
        case docmodel::kDimension:
            object_ = object;
            objectKind_ = object->kind;
            // Type 8 arms the session with empty point lists. The drag, insert and command methods
            // test for type 2 and so do nothing here.
            type_ = 8;
            armed_ = true;
            return 1;
        case docmodel::kShape: {
            type_ = 2;
            object_ = object;
            objectKind_ = object->kind;
            PointEditState& state = state_;
            // The copies are taken before any edit, because each committed change writes straight
            // into the object and RevertPointEdit has nothing else to go back to.
            state.savedPoints = object->as<docmodel::PathData>()->points;
            state.savedTransform = object->transform;
            if (!BuildEditPoints()) break;
            armed_ = true;
            ShowEditPoints();
            return std::max<int>(1, static_cast<int>(points_.size()));
        }
        default:
            break;
    }
    say(object->kind == docmodel::kPolygon ? 6189 : object->kind == docmodel::kPicture ? 6628 : 6615);
    state_.savedPoints.reset();
    object_ = nullptr;
    return 0;
}

void PointEditor::FreePointEdit() {
    if (!armed_) return;
    // Hiding comes before Disarm: it redraws the same lines from work_ to erase them, and Disarm
    // empties that list.
    HideEditFeedback();
    HideEditPoints();
    state_ = {};
    Disarm();
    object_ = nullptr;
}

int PointEditor::RevertPointEdit() {
    if (!armed_) return 0;
    HideEditFeedback();
    HideEditPoints();
    PointEditState& state = state_;
    if (object_ && state.savedPoints) {
        // Invalidated twice on purpose: here for the extent of the edited shape, and again below,
        // once the geometry is updated, for the extent of the restored one.
        view_.InvalidateObject(*object_, true);
        object_->as<docmodel::PathData>()->points = *state.savedPoints;
        // A write-back that baked the transform into the points took it away: it comes back too.
        object_->transform = state.savedTransform;
        geometry::UpdateObjectGeometry(*object_, true, false);
        view_.InvalidateObject(*object_, true);
    }
    state = {};
    Disarm();
    object_ = nullptr;
    return 1;
}

// Reads the points again after the object was changed elsewhere. The old markers are erased first,
// while work_ still holds the positions they were drawn at.
int PointEditor::ReloadEditPoints(const docmodel::ObjectRecord& object) {
    if (!armed_ || &object != object_ || type_ != 2) return 0;
    HideEditPoints();
    BuildEditPoints();
    ShowEditPoints();
    return 1;
}

// Returns the index of the point where the hit segment starts; the other end is NextOf of that
// index. The test runs on flattened device points, and the first matching segment in list order
// wins.
std::optional<size_t> PointEditor::HitSegment(POINT device) const {
    for (size_t k = 0; k < work_.size(); ++k) {
        const std::optional<size_t> next = NextOf(k);
        if (!next) continue;
        EditPoint a = work_[k], b = work_[*next];
        for (POINT* p : {&a.anchor, &a.handleOut, &b.anchor, &b.handleIn}) *p = ToDevice(*p);
        const std::vector<POINT> line = SegmentPolyline(a, b);
        for (size_t i = 0; i + 1 < line.size(); ++i)
            if (geometry::IsPointOnSegment(line[i], line[i + 1], device, kSegmentTolerancePx)) return k;
    }
    return std::nullopt;
}

// The order of the tests sets the priority: handles and anchors of selected points, then any
// anchor, then segments. A handle of an unselected point can't be hit. The code returned is meant
// to be passed on to DragEditPoints and ReleaseEditDrag.
int PointEditor::HitEditPoint(POINT device) {
    if (!armed_ || type_ != 2) return kHitNone;
    PointEditState& state = state_;
    state.press = device;
    state.pressDoc = ToDocument(device);
    started_ = false;
    const auto found = [&](size_t k, int code, int countdown) {
        editIndex_ = static_cast<int>(k);
        state.countdown = countdown;
        // Takes the flags from the committed record, which drops a kEditMoved mark that an earlier
        // drag left in work_ only.
        work_[k].kindIn = points_[k].kindIn;
        trackState_ = code;
        return code;
    };
    for (size_t k = 0; k < work_.size(); ++k) {
        const EditPoint& r = work_[k];
        if (!r.selected()) continue;
        if (r.hasHandleIn() && Near(r.handleIn, device, kPointTolerancePx)) return found(k, kHitHandleIn, 0);
        if (r.hasHandleOut() && Near(r.handleOut, device, kPointTolerancePx)) return found(k, kHitHandleOut, 0);
        if (Near(r.anchor, device, kPointTolerancePx)) {
            // Drag offsets are measured from the anchor and not from the press position. With the
            // anchor at (100,100) and the pointer at (103,101), the offset is (3,1), which brings
            // the anchor under the pointer.
            lastTracked_ = r.anchor;
            // The countdown is the number of small moves needed before a drag starts: with 3, the
            // third one starts it. Handles use 0 and follow the pointer from the first move.
            return found(k, kHitSelectedPoint, 3);
        }
    }
    for (size_t k = 0; k < work_.size(); ++k) {
        if (!Near(work_[k].anchor, device, kPointTolerancePx)) continue;
        lastTracked_ = work_[k].anchor;
        return found(k, kHitPoint, 2);
    }
    if (const std::optional<size_t> k = HitSegment(device)) {
        lastTracked_ = ToDocument(device);
        // Remembered so that dragging a segment whose ends are both selected moves the whole
        // selection instead of reducing it to those two points.
        state.bothEndsSelected = work_[*k].selected() && work_[*NextOf(*k)].selected();
        return found(*k, kHitSegment, 2);
    }
    trackState_ = kHitNone;
    return kHitNone;
}

// Splits the segment under the pointer and commits at once. It leaves the same state as a hit on
// the new point, so a drag can follow directly.
int PointEditor::InsertEditPointAt(POINT device) {
    if (!armed_ || type_ != 2) return 0;
    const std::optional<size_t> hit = HitSegment(device);
    if (!hit) return 0;
    const size_t k = *hit, next = *NextOf(k);
    EditPoint& a = work_[k];
    EditPoint& b = work_[next];
    EditPoint added;
    added.anchor = ToDocument(device);
    if (!a.hasHandleOut() || !b.hasHandleIn()) {
        added.kindIn = added.kindOut = kEditLine;
        added.handleIn = added.handleOut = added.anchor;
    } else {
        std::array<POINT, 51> flat{};
        const int n = geometry::FlattenBezier(geometry::Bezier{{a.anchor, a.handleOut, b.handleIn, b.anchor}}, flat);
        size_t nearest = 0;
        // The comparison is strict, so of several equally near points the first along the curve is
        // kept.
        int32_t best = INT32_MAX;
        for (int i = 0; i < n; ++i) {
            const int32_t d = geometry::GetDistance(flat[static_cast<size_t>(i)], added.anchor);
            if (d < best) {
                best = d;
                nearest = static_cast<size_t>(i);
            }
        }
        added.kindIn = added.kindOut = kEditCurve;
        // At either end of the curve one half would have no length to fit. The new point then sits
        // on that end's anchor with its handles collapsed, and the curve's own handles stay as
        // they are.
        if (nearest == 0 || nearest + 1 >= static_cast<size_t>(n)) {
            const EditPoint& copy = nearest == 0 ? a : b;
            added.anchor = added.handleIn = added.handleOut = copy.anchor;
        } else {
            added.anchor = flat[nearest];
            POINT fit[4];
            // Fits one cubic to the flattened points of a half and returns its two inner control
            // points. Without a fit the handles fall back to the ends of the run, which makes that
            // half straight. With nearest at 20 of 51 points, the halves are 0 to 20 and 20 to 50;
            // the shared point keeps them joined.
            const auto half = [&](size_t from, size_t to, POINT& out1, POINT& out2) {
                const std::span<const POINT> run(flat.data() + from, to - from + 1);
                if (geometry::FitCubicBezier(run, fit) == 4) {
                    out1 = fit[1];
                    out2 = fit[2];
                } else {
                    out1 = run.front();
                    out2 = run.back();
                }
            };
            half(0, nearest, a.handleOut, added.handleIn);
            half(nearest, static_cast<size_t>(n) - 1, added.handleOut, b.handleIn);
        }
    }
    // The new point takes over the end marks of the segment's start.
    constexpr uint16_t kEnds = kEditEnd | kEditClosedEnd | kEditLast;
    // This matters on the closing segment of a subpath: there the start is the last record, and
    // the inserted one becomes the last in its place. Within a subpath there are no such marks to
    // move.
    added.kindOut |= a.kindOut & kEnds;
    a.kindOut &= static_cast<uint16_t>(~kEnds);
    work_.insert(work_.begin() + static_cast<std::ptrdiff_t>(k) + 1, added);
    ApplyEditPoints();
    editIndex_ = static_cast<int>(k + 1);
    state_.countdown = 2;
    lastTracked_ = work_[k + 1].anchor;
    // Set after ApplyEditPoints, which clears trackState_.
    trackState_ = kHitPoint;
    started_ = false;
    return kHitPoint;
}

void PointEditor::SelectEditPoint(size_t index, uint32_t flags) {
    if (index >= work_.size()) return;
    // The marker is drawn once with the old flags to erase it and once with the new ones, because
    // selected and unselected points look different.
    DrawMarker(index);
    if (flags & kFlagToggle)
        work_[index].kindIn ^= kEditSelected;
    else
        work_[index].kindIn |= kEditSelected;
    // The selection is mirrored into points_, since MoveSelected and ShowMoveStatus read it there
    // and CancelEditDrag restores work_ from it.
    points_[index].kindIn = work_[index].kindIn;
    DrawMarker(index);
}

void PointEditor::DeselectEditPoints() {
    for (size_t k = 0; k < work_.size(); ++k) {
        if (!work_[k].selected()) continue;
        DrawMarker(k);
        work_[k].kindIn &= static_cast<uint16_t>(~kEditSelected);
        points_[k].kindIn = work_[k].kindIn;
        DrawMarker(k);
    }
}

// Selects the points whose anchors lie in the rectangle, edges included. Without the toggle flag,
// points outside lose their selection; with it they keep it, but the returned count still covers
// only the points inside.
int PointEditor::SelectEditPoints(const RECT& device, uint32_t flags) {
    if (!armed_) return 0;
    int count = 0;
    for (size_t k = 0; k < work_.size(); ++k) {
        const POINT d = ToDevice(work_[k].anchor);
        const bool inside = d.x >= device.left && d.x <= device.right && d.y >= device.top && d.y <= device.bottom;
        if (inside) {
            if (!work_[k].selected()) SelectEditPoint(k, 0);
            ++count;
        } else if (work_[k].selected() && !(flags & kFlagToggle)) {
            // The point is known to be selected here, so toggling it clears the selection.
            SelectEditPoint(k, kFlagToggle);
        }
    }
    ShowSelectionStatus(count);
    return count;
}

void PointEditor::ShowSelectionStatus(int count) const {
    if (!status || count <= 0) return;
    const auto point = [this](POINT p) { return formatPoint ? formatPoint(p) : std::u16string(); };
    if (count == 1) {
        for (const EditPoint& r : work_) {
            if (!r.selected()) continue;
            const int kind = r.hasHandleOut() ? kStatusCurveNode : kStatusLineNode;
            status(u"1 " + std::u16string(platform::LoadString(kind)) + u" " + std::u16string(platform::LoadString(kStatusSelected)),
                   u"Point = (" + point(r.anchor) + u")");
            return;
        }
    }
    status(CountText(count, kStatusSelectedMany), {});
}

// Counts and positions come from points_, because work_ has already been moved by the time this is
// called. The text shows the first selected point before and after the offset.
void PointEditor::ShowMoveStatus(POINT offset) const {
    if (!status) return;
    int count = 0;
    const EditPoint* first = nullptr;
    for (const EditPoint& r : points_)
        if (r.selected()) {
            if (!first) first = &r;
            ++count;
        }
    if (!first) return;
    const auto point = [this](POINT p) { return formatPoint ? formatPoint(p) : std::u16string(); };
    status(CountText(count, kStatusMoved),
           u"(" + point(first->anchor) + u") -> (" + point(Add(first->anchor, offset)) + u")");
}

// The offset is the total since the drag began and is added to the committed positions, so
// repeated calls don't add up: offsets of 5 and then 8 leave a point 8 away, not 13.
void PointEditor::MoveSelected(POINT offset, bool redraw) {
    // One DC for every marker redrawn around the move.
    std::optional<FeedbackDC> dc;
    if (redraw && markersShown_) dc.emplace(view_);
    platform::DeviceContext* on = dc ? dc->get() : nullptr;
    for (size_t k = 0; k < work_.size(); ++k) {
        if (!points_[k].selected()) continue;
        // Erases the marker at its old place; the call at the end of the loop body draws it at the
        // new one. Both need the same record index and an unchanged selection flag.
        if (on) DrawMarkerOn(*on, k);
        EditPoint& r = work_[k];
        const EditPoint& from = points_[k];
        r.anchor = Add(from.anchor, offset);
        r.handleIn = Add(from.handleIn, offset);
        r.handleOut = Add(from.handleOut, offset);
        r.kindIn |= kEditMoved;
        if (on) DrawMarkerOn(*on, k);
    }
}

// Places one handle relative to its anchor. The opposite handle is first put back to its saved
// position, so each move is worked out from the same base. With the flag the angle is constrained
// and the opposite handle stays there; without it, the opposite handle is aligned with the one
// being dragged.
void PointEditor::MoveHandle(int code, uint32_t flags, POINT device, EditPoint& record) {
    const EditPoint& saved = points_[static_cast<size_t>(editIndex_)];
    POINT offset = Sub(ToDocument(device), record.anchor);
    if (flags & kFlagToggle) offset = geometry::SnapVectorAngle(offset, detail::ConstrainStep(settings_));
    if (code == kHitHandleOut) {
        record.handleOut = Add(record.anchor, offset);
        record.handleIn = saved.handleIn;
        if (!(flags & kFlagToggle) && record.hasHandleIn()) AlignLineEnds2(saved, record);
    } else {
        record.handleIn = Add(record.anchor, offset);
        record.handleOut = saved.handleOut;
        if (!(flags & kFlagToggle) && record.hasHandleOut()) AlignLineEnds1(saved, record);
    }
}

// Returns the code to use for the next call. A drag begun on a point or a segment turns into
// kHitSelectedPoint, and only that code and the two handle codes move anything, so the caller has
// to carry the result forward.
int PointEditor::DragEditPoints(int code, uint32_t flags, POINT device) {
    if (!armed_ || type_ != 2 || editIndex_ < 0) return code;
    PointEditState& state = state_;
    const auto index = static_cast<size_t>(editIndex_);
    if (!started_) {
        if (state.countdown > 0) {
            const bool far = std::abs(device.x - state.press.x) > 3 && std::abs(device.y - state.press.y) > 3;
            // A small move only uses up the countdown, which lets a click with a slightly unsteady
            // pointer stay a click.
            if (!far && --state.countdown > 0) return code;
            state.countdown = 0;
            started_ = true;
            lastOffset_ = {0, 0};
            if (code == kHitPoint || code == kHitSegment) {
                const bool keep = (flags & kFlagToggle) || (code == kHitSegment && state.bothEndsSelected);
                if (!keep) DeselectEditPoints();
                SelectEditPoint(index, 0);
                if (code == kHitSegment)
                    if (const std::optional<size_t> next = NextOf(index)) SelectEditPoint(*next, 0);
                code = kHitSelectedPoint;
            }
            trackState_ = code;
            // The move that starts a point drag places nothing.
            if (code != kHitHandleIn && code != kHitHandleOut) return code;
        }
        started_ = true;
    }
    if (code == kHitSelectedPoint) {
        POINT p = ToDocument(device);
        POINT d = Sub(p, lastTracked_);
        if (flags & kFlagToggle) d = geometry::SnapVectorAngle(d, detail::ConstrainStep(settings_));
        // Snapping applies to the anchor's target and not to the pointer. If the anchor (100,100)
        // is heading for (107,103) and snaps to (110,100), the offset becomes (10,0) and the whole
        // selection moves by that.
        if (snap) {
            p = Add(lastTracked_, d);
            snap(p, flags);
            d = Sub(p, lastTracked_);
        }
        // An unchanged offset returns early, which avoids erasing and redrawing the same lines.
        if (Same(d, lastOffset_)) return code;
        // The feedback is erased before the points move, because erasing draws the same segments
        // again from the current work_.
        HideEditFeedback();
        MoveSelected(d, markersShown_);
        lastOffset_ = d;
        ShowEditFeedback(code);
        ShowMoveStatus(d);
    } else if (code == kHitHandleIn || code == kHitHandleOut) {
        HideEditFeedback();
        DrawMarker(index);
        MoveHandle(code, flags, device, work_[index]);
        DrawMarker(index);
        ShowEditFeedback(code);
    }
    trackState_ = code;
    return code;
}

// Returns 1 when a drag was ended and 0 for a click, which only changes the selection.
int PointEditor::ReleaseEditDrag(int code, uint32_t flags, POINT device) {
    if (!armed_ || type_ != 2 || editIndex_ < 0) return 0;
    const auto index = static_cast<size_t>(editIndex_);
    if (!started_) {
        // A click: the point (and for a segment its other end) becomes the selection.
        if (!(flags & kFlagToggle)) DeselectEditPoints();
        SelectEditPoint(index, flags & kFlagToggle);
        if (code == kHitSegment)
            if (const std::optional<size_t> next = NextOf(index)) SelectEditPoint(*next, flags & kFlagToggle);
        trackState_ = 0;
        int selected = 0;
        for (const EditPoint& r : work_) selected += r.selected() ? 1 : 0;
        ShowSelectionStatus(selected);
        return 0;
    }
    HideEditFeedback();
    started_ = false;
    trackState_ = 0;
    if (code == kHitPoint) return 1;
    if (code == kHitSelectedPoint) {
        POINT d = Sub(ToDocument(device), lastTracked_);
        if (flags & kFlagToggle) d = geometry::SnapVectorAngle(d, detail::ConstrainStep(settings_));
        // The markers are removed at their dragged positions, so MoveSelected needs no redraw.
        // They come back after ApplyEditPoints has rebuilt the lists.
        HideEditPoints();
        MoveSelected(d, false);
    } else if (code == kHitHandleIn || code == kHitHandleOut) {
        HideEditPoints();
        MoveHandle(code, flags, device, work_[index]);
    } else {
        return 0;
    }
    ApplyEditPoints();
    ShowEditPoints();
    return 1;
}

int PointEditor::CancelEditDrag(int) {
    if (!armed_ || !started_) return 0;
    HideEditFeedback();
    HideEditPoints();
    // Undoes the movement only. Selection changes made when the drag began were mirrored into
    // points_ and so remain.
    work_ = points_;
    started_ = false;
    trackState_ = 0;
    InvalidateEditArea();
    ShowEditPoints();
    return 1;
}

// Moves the selected points without a drag and commits at once, so each call starts from the
// result of the last.
void PointEditor::MoveEditPoint(POINT offset, bool snapEach) {
    if (!armed_ || type_ != 2) return;
    HideEditPoints();
    for (size_t k = 0; k < work_.size(); ++k) {
        if (!work_[k].selected()) continue;
        EditPoint& r = work_[k];
        POINT to = Add(r.anchor, offset);
        if (snapEach && snap) snap(to, 0);
        // With snapEach a point may travel by a different amount than the offset. Its handles get
        // the distance it really moved, which keeps them in the same position relative to the
        // anchor.
        const POINT d = Sub(to, r.anchor);
        r.anchor = to;
        r.handleIn = Add(r.handleIn, d);
        r.handleOut = Add(r.handleOut, d);
    }
    ApplyEditPoints();
    ShowEditPoints();
}

int PointEditor::DoPointEditCommand(int command, const MessageSink& message) {
    if (!armed_ || type_ != 2 || command < kCmdAddPoints || command > kCmdSmooth) return 0;
    HideEditFeedback();
    HideEditPoints();
    PointCommandEnv env;
    RECT client{};
    view_.GetViewClientRect(client);
    const POINT centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    env.clientCentre = ToDocument(centre);
    env.offsetFor20px = view_.DeviceToDoc(20);
    env.message = message;
    const int result = RunPointCommand(command, work_, env);
    // A command may change the number or order of the records, so the subpath index has to follow
    // before anything walks the segments.
    IndexSubpaths();
    if (command == kCmdSelectSubpaths) {
        // Only the flags changed, so they are copied to points_ and the object is neither written
        // nor recorded for undo.
        for (size_t k = 0; k < work_.size() && k < points_.size(); ++k) points_[k].kindIn = work_[k].kindIn;
        ShowEditPoints();
        return 0;
    }
    if (result) {
        ApplyEditPoints();
        if (command != kCmdSmooth) {
            // This replaces the lists into which ApplyEditPoints had carried the selection.
            // Smoothing skips it and keeps them.
            BuildEditPoints();
        }
    } else {
        // A command without a result may have touched work_ already, so the committed records are
        // put back.
        work_ = points_;
        IndexSubpaths();
    }
    ShowEditPoints();
    return result ? 1 : 0;
}

// The single way edits reach the object: records become committed, the object is recorded for
// undo, the path is written, and the lists are read back. Afterwards points_ and work_ are the
// same length again.
void PointEditor::ApplyEditPoints() {
    if (!object_) return;
    InvalidateEditArea();
    for (EditPoint& r : work_) r.kindIn &= static_cast<uint16_t>(~kEditMoved);
    points_ = work_;
    // Has to run before the transform and the points are changed, so that the hook still sees the
    // object as it was.
    if (recordUndo) recordUndo(*object_);
    if (object_->transform) {
        // The records carry the transform: the points take it over.
        if (object_->transform->shadow)
            *object_->transform = docmodel::ObjectTransform{0, 0, 0, 0, object_->transform->carried, object_->transform->shadow};
        else
            object_->transform.reset();
    }
    MapPolylinePoints(*object_, points_);
    // The list is read again (indices follow the new points); the selection stays.
    const EditList before = points_;
    BuildEditPoints();
    // Selection is carried over by index, which only makes sense if the reread list has as many
    // records as the one written.
    if (before.size() == points_.size())
        for (size_t k = 0; k < points_.size(); ++k)
            points_[k].kindIn = work_[k].kindIn = static_cast<uint16_t>(points_[k].kindIn | (before[k].kindIn & kEditSelected));
    InvalidateEditArea();
    view_.OnObjectsChanged(true, -1, true, true);
    trackState_ = 0;
}

void PointEditor::InvalidateEditArea() {
    if (!object_) return;
    view_.InvalidateObject(*object_, true);
    platform::PageWindow* window = view_.viewWindow();
    if (!window || work_.empty()) return;
    // Starts inverted so that the first point sets all four edges.
    RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const EditPoint& r : work_)
        for (const POINT p : {r.anchor, r.handleIn, r.handleOut}) {
            const POINT d = ToDevice(p);
            box = {std::min(box.left, d.x), std::min(box.top, d.y), std::max(box.right, d.x), std::max(box.bottom, d.y)};
        }
    // The right and bottom edges of a rectangle are exclusive, hence the extra pixel: a point at
    // (10,20) gives 6 to 15 across, which covers pixels 6 to 14.
    box = {box.left - 4, box.top - 4, box.right + 5, box.bottom + 5};
    window->Invalidate(&box, false);
}

void PointEditor::DrawMarker(size_t index) {
    // While the markers are hidden, flags may change without drawing; ShowEditPoints later draws
    // them in their new form.
    if (!markersShown_ || index >= work_.size()) return;
    FeedbackDC dc(view_);
    if (dc) DrawMarkerOn(*dc.get(), index);
}

void PointEditor::DrawMarkerOn(platform::DeviceContext& dc, size_t index) {
    EditPoint d = work_[index];
    for (POINT* p : {&d.anchor, &d.handleIn, &d.handleOut}) *p = ToDevice(*p);
    if (d.selected())
        DrawLineHandles(dc, d, true);
    else
        DrawXorHandle(dc, d.anchor.x, d.anchor.y);
}

void PointEditor::DrawMarkers() {
    FeedbackDC dc(view_);
    if (!dc) return;
    for (size_t k = 0; k < work_.size(); ++k) DrawMarkerOn(*dc.get(), k);
}

// Draws into the caller's context and neither checks nor sets markersShown_.
void PointEditor::DrawEditPointsOn(platform::DeviceContext& dc) {
    if (!armed_) return;
    for (size_t k = 0; k < work_.size(); ++k) DrawMarkerOn(dc, k);
}

// Recomputes the press position in device units from its document position. DragEditPoints
// compares it with the pointer, so it must follow when the view's mapping changes.
void PointEditor::ConvertAnchorPoint() {
    PointEditState& state = state_;
    state.press = ToDevice(state.pressDoc);
}

// The flag makes repeated calls harmless; a second XOR pass would otherwise wipe the markers out.
void PointEditor::ShowEditPoints() {
    if (markersShown_ || !armed_) return;
    DrawMarkers();
    markersShown_ = true;
}

void PointEditor::HideEditPoints() {
    if (!markersShown_) return;
    DrawMarkers();
    markersShown_ = false;
}

void PointEditor::DrawFeedback(int code) {
    FeedbackDC dc(view_);
    if (!dc) return;
    const auto segment = [&](size_t k, size_t next) {
        EditPoint a = work_[k], b = work_[next];
        for (POINT* p : {&a.anchor, &a.handleOut, &b.anchor, &b.handleIn}) *p = ToDevice(*p);
        const std::vector<POINT> line = SegmentPolyline(a, b);
        DrawPolylineXor(*dc.get(), line, false);
    };
    if (code == kHitSelectedPoint) {
        constexpr uint16_t kMarked = kEditSelected | kEditMoved;
        // Each segment is visited once, through its start point. Walking from both ends would draw
        // a segment between two selected points twice and so erase it.
        for (size_t k = 0; k < work_.size(); ++k) {
            const std::optional<size_t> next = NextOf(k);
            if (next && ((work_[k].kindIn | work_[*next].kindIn) & kMarked)) segment(k, *next);
        }
        return;
    }
    // For a handle drag only the segments on either side of the point can change shape, so only
    // those are drawn.
    if (editIndex_ < 0) return;
    const auto index = static_cast<size_t>(editIndex_);
    if (const std::optional<size_t> next = NextOf(index)) segment(index, *next);
    if (const std::optional<size_t> prev = PrevOf(index)) segment(*prev, index);
}

void PointEditor::ShowEditFeedback(int code) {
    if (feedbackShown_ || !armed_) return;
    feedbackCode_ = code;
    DrawFeedback(code);
    feedbackShown_ = true;
}

void PointEditor::HideEditFeedback() {
    if (!feedbackShown_) return;
    // Uses the code stored when the feedback was shown, because a different code would draw other
    // segments and leave the old ones on screen.
    DrawFeedback(feedbackCode_);
    feedbackShown_ = false;
}

}  // namespace editing
