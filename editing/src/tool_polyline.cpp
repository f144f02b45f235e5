// The polyline tool: a click adds a straight vertex, a press and drag a curve vertex whose handles
// follow the drag; a vertex on the first point closes the path, and event 1330 takes the last one back.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "docmodel/object_create.h"
#include "docmodel/velmar_doc.h"
#include "editing/edit_points.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/src/tool_states.h"
#include "editing/src/tool_support.h"
#include "editing/src/tools.h"
#include "editing/src/xor_drawing.h"
#include "geometry/bezier.h"
#include "geometry/geomath.h"
#include "geometry/objectgeometry.h"
#include "platform/messages.h"

namespace editing {

using namespace detail;

namespace {

constexpr uint32_t kEvStepBack = 1330;
constexpr uint32_t kEvForgetFeedback = 1348;
constexpr int kMessageNoNewObject = 6618;
// Measured on each axis separately, so the closing area is a square: a press 8 pixels off in both
// x and y still closes the path, one 9 pixels off in x alone does not.
constexpr int kCloseTolerancePx = 8;
constexpr int kHitTolerancePx = 4;
constexpr int kCursorPolyline = 15;
constexpr int kCursorOnVertex = 26;

bool Same(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

// The cubic from a to b with its two inner control points, flattened.
std::vector<POINT> Curve(POINT a, POINT c1, POINT c2, POINT b) {
    std::array<POINT, geometry::kMaxFlattenedPoints> out{};
    const int n = geometry::FlattenBezier({{a, c1, c2, b}}, out);
    // The count is clamped to the buffer, so a negative or too large result cannot form an invalid
    // range; a negative one gives an empty run.
    return {out.begin(), out.begin() + std::clamp(n, 0, static_cast<int>(out.size()))};
}

// The rubber feedback of the tool's state, in device points.
void BuildRubber(EditingLayer& layer) {
    ToolTracking& t = layer.tracking();
    PolylineTracking& pl = t.polyline;
    // Clearing first means that each early return below leaves nothing old to draw.
    pl.rubber.clear();
    pl.handleLineShown = false;
    if (layer.trackState == 2) {
        // A vertex being placed: its handle line, and the curve from the last vertex to it.
        const POINT at = t.press, d = pl.delta;
        // Small jitter shows no handle line: a delta of (3, 3) is ignored, (4, 0) is shown.
        if (std::abs(d.x) > 3 || std::abs(d.y) > 3) {
            pl.handleLineShown = true;
            pl.handleAt = at;
            // The delta is press minus pointer, so this end lies under the pointer and the other
            // mirrors it. With the press at (100, 100) and the pointer at (120, 90), the delta is
            // (-20, 10), this end is (120, 90) and the other (80, 110).
            pl.handleFrom = {at.x - d.x, at.y - d.y};
            pl.handleTo = {at.x + d.x, at.y + d.y};
        }
        if (!pl.vertices.empty()) {
            const EditPoint& last = pl.vertices.back();
            // The inner control point is the mirrored end, the same one AddVertex stores as the
            // incoming handle, so the preview matches the segment that a drag will create.
            pl.rubber.push_back(Curve(ToDevice(layer, last.anchor), ToDevice(layer, last.handleOut),
                                      {at.x + d.x, at.y + d.y}, at));
        }
        return;
    }
    if (pl.vertices.empty()) return;
    const EditPoint& last = pl.vertices.back();
    if (layer.trackState == 3) {
        // The segment entering the dragged vertex.
        if (pl.vertices.size() < 2) return;
        // Only the segment between the last two vertices changes while the last one is dragged; a
        // lone vertex has none.
        const EditPoint& before = pl.vertices[pl.vertices.size() - 2];
        const POINT a = ToDevice(layer, before.anchor), b = ToDevice(layer, last.anchor);
        if (last.hasHandleIn())
            pl.rubber.push_back(Curve(a, ToDevice(layer, before.handleOut), ToDevice(layer, last.handleIn), b));
        else if (!Same(a, b))
            pl.rubber.push_back({a, b});
        return;
    }
    // In the waiting state the rubber runs from the last vertex to the pointer. With an outgoing
    // handle it bends, and the second control point sits on the end itself, as for a vertex placed
    // without handles.
    const POINT a = ToDevice(layer, last.anchor);
    if (last.hasHandleOut())
        pl.rubber.push_back(Curve(a, ToDevice(layer, last.handleOut), pl.rubberTo, pl.rubberTo));
    else if (!Same(a, pl.rubberTo))
        pl.rubber.push_back({a, pl.rubberTo});
}

// Drawing is by XOR, so the same call paints the figures and, repeated with unchanged data,
// removes them.
void DrawRubber(const PolylineTracking& pl, platform::DeviceContext& dc) {
    for (const auto& run : pl.rubber) DrawPolylineXor(dc, run, false);
    if (pl.handleLineShown) {
        DrawDottedLineXor(dc, pl.handleFrom, pl.handleTo);
        for (const POINT q : {pl.handleAt, pl.handleFrom, pl.handleTo}) InvertSquare(dc, q.x - 4, q.y - 4);
    }
}

void ShowRubber(EditingLayer& layer, bool show) {
    PolylineTracking& pl = layer.tracking().polyline;
    // Without this test a second "show" would erase the feedback and a second "hide" would paint
    // it.
    if (pl.rubberShown == show) return;
    // Figures are built only for showing. Hiding repeats the stored ones, so they come off exactly
    // where they were drawn, even if the vertices or the state have changed since.
    if (show) BuildRubber(layer);
    FeedbackDC dc(layer.view());
    if (dc) DrawRubber(pl, *dc.get());
    pl.rubberShown = show;
}

// The last vertex in device points, as its markers show it.
EditPoint DeviceVertex(EditingLayer& layer, const EditPoint& v) {
    EditPoint d = v;
    d.anchor = ToDevice(layer, v.anchor);
    d.handleIn = ToDevice(layer, v.handleIn);
    d.handleOut = ToDevice(layer, v.handleOut);
    return d;
}

void ShowMarkers(EditingLayer& layer, bool show) {
    PolylineTracking& pl = layer.tracking().polyline;
    if (pl.markersShown == show) return;
    if (show) {
        // With no vertex to mark, the flag stays false, so a later hide does not paint markers
        // that were never drawn.
        if (!pl.path || pl.vertices.empty()) return;
        // The device copy is kept so that hiding uses the positions drawn, not those of a vertex
        // moved meanwhile.
        pl.markers = DeviceVertex(layer, pl.vertices.back());
    }
    FeedbackDC dc(layer.view());
    if (dc) DrawLineHandles(*dc.get(), pl.markers, show);
    pl.markersShown = show;
}

// Called before vertices, state or tracking data are changed, while the stored figures still match
// the screen.
void HideAll(EditingLayer& layer) {
    ShowMarkers(layer, false);
    ShowRubber(layer, false);
}

void ShowAll(EditingLayer& layer) {
    ShowRubber(layer, true);
    // While a new vertex is being placed, the markers of the previous one stay off and the handle
    // line from BuildRubber takes their place.
    if (layer.trackState != 2) ShowMarkers(layer, true);
}

// Which part of the last vertex lies under the device point: 1 the vertex, 2 its incoming handle,
// 3 its outgoing handle, 0 none.
int HitPolylineVertex(EditingLayer& layer, POINT device) {
    const PolylineTracking& pl = layer.tracking().polyline;
    if (!pl.path || pl.vertices.empty()) return 0;
    const EditPoint& v = pl.vertices.back();
    const auto near = [&](POINT doc) {
        const POINT d = ToDevice(layer, doc);
        return std::abs(d.x - device.x) <= kHitTolerancePx && std::abs(d.y - device.y) <= kHitTolerancePx;
    };
    // The vertex is tested first, so a handle lying within the tolerance of it cannot be grabbed
    // where the two overlap; the vertex is dragged instead.
    if (near(v.anchor)) return 1;
    if (v.hasHandleIn() && near(v.handleIn)) return 2;
    if (v.hasHandleOut() && near(v.handleOut)) return 3;
    return 0;
}

// Where the dragged part goes: the vertex to the pointer, a handle to the pointer with its direction
// from the vertex stepped under the constraint.
POINT DragTarget(EditingLayer& layer, POINT device, uint32_t flags) {
    const PolylineTracking& pl = layer.tracking().polyline;
    POINT p = ToDoc(layer, device);
    // Only handles are held to the angle steps. The direction is taken from the vertex as it was
    // at the press, which does not move during a handle drag.
    if (pl.part != 1 && (flags & kConstrain)) {
        const POINT v = pl.saved.anchor;
        const POINT d = geometry::SnapVectorAngle({p.x - v.x, p.y - v.y}, ConstrainStep(layer.settings()));
        p = {v.x + d.x, v.y + d.y};
    }
    return p;
}

// The last vertex after its dragged part moved to the target: the vertex takes its handles along; a
// handle turns the other one with it unless the constraint keeps that one where it was.
void MoveVertexPart(PolylineTracking& pl, POINT target, uint32_t flags) {
    const EditPoint& saved = pl.saved;
    EditPoint& v = pl.vertices.back();
    // Each move starts again from the vertex as saved at the press, so the shifts do not add up
    // over many move events. With the saved anchor at (10, 10) and a target of (15, 12), both
    // handles shift by (5, 2) from their saved places, however many moves came before.
    v = saved;
    if (pl.part == 1) {
        const POINT by{target.x - saved.anchor.x, target.y - saved.anchor.y};
        v.anchor = target;
        v.handleIn = {saved.handleIn.x + by.x, saved.handleIn.y + by.y};
        v.handleOut = {saved.handleOut.x + by.x, saved.handleOut.y + by.y};
    } else if (pl.part == 2) {
        v.handleIn = target;
        // The constraint does two things for a handle: DragTarget steps its angle, and here it
        // leaves the opposite handle in place, which allows a corner between the two.
        if (!(flags & kConstrain) && v.hasHandleOut()) AlignLineEnds1(saved, v);
    } else if (pl.part == 3) {
        v.handleOut = target;
        if (!(flags & kConstrain) && v.hasHandleIn()) AlignLineEnds2(saved, v);
    }
}

// The vertices written as the path's points.
void WritePath(EditingLayer& layer) {
    PolylineTracking& pl = layer.tracking().polyline;
    if (!pl.path) return;
    // Invalidated before and after the change, so both the old outline and the new one are
    // repainted.
    layer.view().InvalidateObject(*pl.path, true);
    // The end flags go into a copy. The tracked vertices stay free of them, so the present last
    // vertex can become an inner one when another is added, and the one before it can become last
    // after a step back.
    std::vector<EditPoint> records = pl.vertices;
    for (EditPoint& r : records) r.kindOut &= static_cast<uint16_t>(~(kEditEnd | kEditLast));
    if (!records.empty()) records.back().kindOut |= kEditEnd | kEditLast;
    MapPolylinePoints(*pl.path, records);
    layer.view().InvalidateObject(*pl.path, true);
}

void Finish(EditingLayer& layer) {
    PolylineTracking& pl = layer.tracking().polyline;
    // The feedback must come off first, because the reset below discards the figures and flags
    // needed to erase it.
    HideAll(layer);
    if (pl.path) {
        // The pointer is copied because selection and undo both take the address of a list of one
        // object.
        docmodel::ObjectRecord* done = pl.path;
        layer.SetSelection(&done, 1);
        layer.RecordUndoObjectList(1, &done);
        EditingHost::Note note;
        note.object = done;
        layer.Notify(4, note);
        layer.view().OnObjectsChanged(true, -1, true, true);
    }
    // The reset also forgets the path, so a second Finish does nothing further and the next press
    // begins a new object.
    pl = PolylineTracking{};
    layer.trackState = 0;
}

void AddVertex(EditingLayer& layer, POINT pressDevice, bool curve) {
    PolylineTracking& pl = layer.tracking().polyline;
    EditPoint v;
    v.anchor = ToDoc(layer, pressDevice);
    // Without a drag both handles lie on the vertex itself, which makes it a straight one.
    v.handleIn = v.handleOut = v.anchor;
    if (curve) {
        // The outgoing handle ends up under the pointer and the incoming one opposite. For a press
        // at (100, 100) released at (130, 100) the delta is (-30, 0), giving (70, 100) for the
        // incoming and (130, 100) for the outgoing handle, before conversion to the document.
        v.handleIn = ToDoc(layer, {pressDevice.x + pl.delta.x, pressDevice.y + pl.delta.y});
        v.handleOut = ToDoc(layer, {pressDevice.x - pl.delta.x, pressDevice.y - pl.delta.y});
    }
    if (pl.vertices.empty()) {
        v.kindIn = kEditStart;
        v.kindOut = curve ? kEditCurve : kEditLine;
        // The object is created with the first vertex as its only point; WritePath then replaces
        // its points from the tracked vertices, here and after each later change.
        docmodel::ObjectRecord* made = layer.document()
                                           ? docmodel::AddFreeformObject(*layer.document(), {{v.anchor.x, v.anchor.y, 0x1B}})
                                           : nullptr;
        if (!made) {
            // Nothing to build on: the tool goes back to idle.
            layer.messages().ShowString(kMessageNoNewObject);
            // State 0 also tells the release handler that there is no rubber to show.
            layer.trackState = 0;
            return;
        }
        pl.path = made;
        pl.vertices.push_back(v);
        WritePath(layer);
        layer.trackState = 1;
        return;
    }
    const EditPoint& first = pl.vertices.front();
    const POINT firstDevice = ToDevice(layer, first.anchor);
    // At least two vertices are required, since with a single one the first is also the last and
    // there is no segment to close. The distance is compared in device points, so the closing area
    // looks equally large at every zoom.
    const bool closes = pl.vertices.size() >= 2 && std::abs(firstDevice.x - pressDevice.x) <= kCloseTolerancePx &&
                        std::abs(firstDevice.y - pressDevice.y) <= kCloseTolerancePx;
    if (closes) {
        // Closing adds no vertex. The first vertex takes over the kind and the incoming handle of
        // the closing segment and keeps its own outgoing handle, while the last vertex keeps its
        // segment bits and is marked as the closed end.
        EditPoint& head = pl.vertices.front();
        head.kindIn = static_cast<uint16_t>(kEditStart | kEditClosedStart | (curve ? kEditCurve : kEditLine));
        if (curve) head.handleIn = v.handleIn;
        pl.vertices.back().kindOut = static_cast<uint16_t>((pl.vertices.back().kindOut & kEditSegmentBits) | kEditEnd | kEditClosedEnd);
        WritePath(layer);
        pl.vertices.back().kindOut |= kEditClosedEnd;
        Finish(layer);
        return;
    }
    // After a curve vertex the segment bends by its outgoing handle, ending straight at the vertex.
    v.kindIn = curve || pl.vertices.back().hasHandleOut() ? kEditCurve : kEditLine;
    v.kindOut = curve ? kEditCurve : kEditLine;
    pl.vertices.push_back(v);
    WritePath(layer);
    layer.trackState = 1;
}

void StepBack(EditingLayer& layer, POINT pointer) {
    PolylineTracking& pl = layer.tracking().polyline;
    // Hidden before the vertex is removed; ShowAll at the end rebuilds everything from the vertex
    // that is then last.
    HideAll(layer);
    if (!pl.vertices.empty()) pl.vertices.pop_back();
    // Taking back the only vertex also removes the object. Its area is invalidated before the
    // deletion, while the object still exists, and the reset then drops the pointer to it.
    if (pl.vertices.empty()) {
        if (pl.path && layer.document()) {
            layer.view().InvalidateObject(*pl.path, true);
            layer.document()->DeleteObject(pl.path, nullptr);
        }
        pl = PolylineTracking{};
        layer.trackState = 0;
        return;
    }
    WritePath(layer);
    pl.rubberTo = pointer;
    ShowAll(layer);
}

// The dragged part of the last vertex follows the pointer.
void DragVertexPart(EditingLayer& layer, POINT device, uint32_t flags) {
    PolylineTracking& pl = layer.tracking().polyline;
    const POINT target = DragTarget(layer, device, flags);
    // A move that leaves the target unchanged, as happens often with stepped angles, is skipped
    // and spares the redraw.
    if (Same(target, pl.lastTracked)) return;
    HideAll(layer);
    // Only the tracked vertex changes here. The document object keeps its old points until
    // CommitVertexPart writes them.
    MoveVertexPart(pl, target, flags);
    ShowAll(layer);
    pl.lastTracked = target;
}

// The drag ends: the vertex is written into the path and the rubber segment goes on from there.
void CommitVertexPart(EditingLayer& layer, POINT device, uint32_t flags) {
    PolylineTracking& pl = layer.tracking().polyline;
    // The target is computed afresh from the release position, which may differ from the last
    // move.
    const POINT target = DragTarget(layer, device, flags);
    HideAll(layer);
    MoveVertexPart(pl, target, flags);
    WritePath(layer);
    pl.part = 0;
    // The state changes between hiding and showing, because BuildRubber chooses its figure by it:
    // from here on the segment to the next vertex instead of the dragged one.
    layer.trackState = 1;
    pl.rubberTo = ToDevice(layer, target);
    ShowAll(layer);
}

}  // namespace

// trackState runs through four values: 0 without a path, 1 with a path waiting for its next
// vertex, 2 from press to release of a new vertex, and 3 while a part of the last vertex is
// dragged. A release leads from 2 or 3 back to 1, or to 0 when the path was closed or could not be
// created.
intptr_t OnPolylineTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    ToolTracking& t = layer.tracking();
    PolylineTracking& pl = t.polyline;
    const POINT p = PointArg(point);
    switch (code) {
        case kEvPress:
            if (layer.trackState == 1 && pl.path) {
                if (const int part = HitPolylineVertex(layer, p)) {
                    // A press on the last vertex or one of its handles drags it.
                    ShowRubber(layer, false);
                    pl.part = part;
                    // The saved copy is the base for all moves of this drag. lastTracked starts at
                    // the part's own document position, so a move to that very point redraws
                    // nothing.
                    pl.saved = pl.vertices.back();
                    const EditPoint& v = pl.saved;
                    pl.lastTracked = part == 1 ? v.anchor : part == 2 ? v.handleIn : v.handleOut;
                    layer.trackState = 3;
                    ShowAll(layer);
                    return 0;
                }
            }
            HideAll(layer);
            t.press = p;
            t.anchor = ToDoc(layer, p);
            pl.delta = {};
            pl.moves = 0;
            if (!pl.path) layer.RefreshSelection();
            layer.trackState = 2;
            ShowRubber(layer, true);
            return 0;
        case kEvMove:
            if (layer.trackState == 2) {
                ShowRubber(layer, false);
                pl.delta = {t.press.x - p.x, t.press.y - p.y};
                if (argument & kConstrain) pl.delta = geometry::SnapVectorAngle(pl.delta, ConstrainStep(layer.settings()));
                ShowRubber(layer, true);
                // The counter stops at 2, the value tested at the release. A press with no move or
                // one counts as a click and gives a straight vertex, whatever the delta is; from
                // two moves on it is a curve vertex.
                if (pl.moves < 2) ++pl.moves;
            } else if (layer.trackState == 1 && !pl.vertices.empty()) {
                // The rubber segment honours the constraint from the last vertex and the grid.
                POINT to = p;
                if (argument & kConstrain) {
                    const POINT from = ToDevice(layer, pl.vertices.back().anchor);
                    const POINT v = geometry::SnapVectorAngle({p.x - from.x, p.y - from.y}, ConstrainStep(layer.settings()));
                    to = {from.x + v.x, from.y + v.y};
                }
                // The grid comes after the constraint and has the last word, so the end may leave
                // the stepped angle slightly. Snapping works in document units, hence the
                // conversion there and back.
                if (argument & kSnapCreation) {
                    POINT d = ToDoc(layer, to);
                    layer.SnapToGrid(d, (argument & kInvertSnap) != 0);
                    to = ToDevice(layer, d);
                }
                // An unchanged end is redrawn only when the rubber is hidden, for example after
                // kEvForgetFeedback or a release on a locked layer.
                if (!Same(to, pl.rubberTo) || !pl.rubberShown) {
                    ShowRubber(layer, false);
                    pl.rubberTo = to;
                    ShowRubber(layer, true);
                }
            } else if (layer.trackState == 3) {
                DragVertexPart(layer, p, argument);
            }
            if (layer.trackState != 0) {
                EditingHost::Note note;
                // The host is told the plain pointer position, without constraint or grid.
                note.point = ToDoc(layer, p);
                layer.Notify(2, note);
            }
            return 0;
        case kEvRelease:
            if (layer.trackState == 3) {
                CommitVertexPart(layer, p, argument);
                return 0;
            }
            if (layer.trackState != 2) return 0;
            ShowRubber(layer, false);
            if (layer.CheckLayerLocked()) {
                // The new vertex is dropped but the path begun earlier is kept, so the tool waits
                // for another press.
                layer.trackState = pl.path ? 1 : 0;
                return 0;
            }
            if (pl.moves >= 2) {
                // Taken again from the release point, since the pointer may have gone on after the
                // last move event.
                pl.delta = {t.press.x - p.x, t.press.y - p.y};
                if (argument & kConstrain) pl.delta = geometry::SnapVectorAngle(pl.delta, ConstrainStep(layer.settings()));
            }
            AddVertex(layer, t.press, pl.moves >= 2);
            // AddVertex may have closed the path or failed to create it; both leave state 0 and
            // nothing to show.
            if (pl.path && layer.trackState != 0) {
                pl.rubberTo = pl.moves >= 2 ? p : t.press;
                ShowAll(layer);
            }
            return 0;
        case kEvStepBack:
            // Ignored during a press or a drag, when the last vertex is still in use.
            if (layer.trackState == 1 && pl.path) StepBack(layer, p);
            return 0;
        case kEvCancel:
        case kEvToolLeft:
        case kEvSelectNext:
            // Cancel finishes the path too and keeps what was drawn; vertices are taken back only
            // through kEvStepBack.
            Finish(layer);
            return 0;
        case kEvToolEntered:
            pl = PolylineTracking{};
            layer.trackState = 0;
            layer.SetCursor(kCursorPolyline);
            return 0;
        case kEvEraseFeedback:
        case kEvEraseFeedbackDC:
            if (layer.trackState != 0) HideAll(layer);
            return 0;
        case kEvDrawFeedback:
        case kEvDrawFeedbackDC:
            if (layer.trackState != 0) ShowAll(layer);
            return 0;
        case kEvForgetFeedback:
            // Only the flags are cleared and nothing is drawn. If the figures are already gone
            // from the screen, hiding them by XOR would paint them instead; this way the next show
            // draws them anew.
            pl.rubberShown = pl.markersShown = false;
            return 0;
        case kEvDrawOverlay:
            if (layer.trackState == 1 || layer.trackState == 3) ShowMarkers(layer, true);
            return 0;
        case kEvViewChanged:
            // The vertex being placed keeps its document position.
            if (layer.trackState == 2) t.press = ToDevice(layer, t.anchor);
            return 0;
        case kEvBandQuery:
            return pl.path && HitPolylineVertex(layer, p) ? kCursorOnVertex : kCursorPolyline;
        case kEvCurrentObject:
            return reinterpret_cast<intptr_t>(pl.path);
        default:
            return 0;
    }
}

}  // namespace editing
