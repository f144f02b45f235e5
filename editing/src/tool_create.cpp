// The creation tools: lines, rectangles, polygons and ellipses, pies and chords, and freehand strokes.
#include <algorithm>
#include <array>
#include <cmath>

#include "base/pointmath.h"
#include "docmodel/designs.h"
#include "docmodel/object_create.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/settings.h"
#include "editing/src/resize_rules.h"
#include "editing/src/stroke.h"
#include "editing/src/tool_states.h"
#include "editing/src/tool_support.h"
#include "editing/src/tools.h"
#include "editing/src/xor_drawing.h"
#include "geometry/geomath.h"
#include "geometry/objectgeometry.h"
#include "geometry/objectoutline.h"
#include "platform/dc.h"
#include "platform/messages.h"
#include "types/rects.h"

namespace editing {

using namespace detail;

namespace {

constexpr int kMessageNoNewObject = 6618;
constexpr int kMessageNoObject = 6619;
// A stroke that has reached this many points ignores further moves, but its release still makes an
// object from what was gathered.
constexpr size_t kMaxStrokePoints = 2000;

// Two document points handed to the tool's own create event.
struct CreatePoints {
    // For kEvCreate the tool's void pointer carries this pair, in document coordinates, instead of
    // a device point. CreateFor takes a as the press and b as the release.
    POINT a, b;
};

void Say(EditingLayer& layer, int id) {
    layer.messages().ShowString(static_cast<uint32_t>(id));
}

uint16_t Mode(const EditingLayer& layer) {
    return layer.tools().toolMode;
}

// The pointer with the angle constraint from the press and grid snapping of creation points.
POINT Constrain(EditingLayer& layer, POINT device, uint32_t flags) {
    const ToolTracking& t = layer.tracking();
    // The angle is constrained first, measured from the press, and the grid comes second. With
    // both flags set the grid has the last word, so the result may lie slightly off the
    // constrained angle.
    if (flags & kConstrain) {
        const POINT v = geometry::SnapVectorAngle({device.x - t.press.x, device.y - t.press.y}, ConstrainStep(layer.settings()));
        device = {t.press.x + v.x, t.press.y + v.y};
    }
    if (flags & kSnapCreation) {
        POINT d = ToDoc(layer, device);
        layer.SnapToGrid(d, (flags & kInvertSnap) != 0);
        device = ToDevice(layer, d);
    }
    return device;
}

// With R2_NOTXORPEN a second identical call restores the pixels, and the null brush keeps the
// inside untouched. The previous brush, pen and raster mode are put back before returning. A band
// without width or height draws nothing, on showing and hiding alike.
void DrawEllipseXor(platform::DeviceContext& dc, const RECT& r) {
    if (r.left == r.right || r.top == r.bottom) return;
    const int rop = dc.SetROP2(platform::R2_NOTXORPEN);
    const platform::Pen pen = dc.SelectPen(platform::Pen{platform::PS_SOLID, 0, RGB(0, 0, 0)});
    const platform::Brush brush = dc.SelectBrush(platform::Brush::Null());
    dc.Ellipse(r.left, r.top, r.right, r.bottom);
    dc.SelectBrush(brush);
    dc.SelectPen(pen);
    dc.SetROP2(rop);
}

// The pie or chord preview: the arc in steps of 2 degrees, closed through the centre or by a chord.
std::vector<POINT> ArcPreview(POINT centre, SIZE radii, int start, int sweep, bool pie) {
    std::vector<POINT> out;
    // Angles are in tenths of a degree, hence 1800 for half a turn. Device y grows downwards, so
    // the sine is subtracted and angles run counterclockwise: 900 gives the point straight above
    // the centre.
    const auto at = [&](int angle) {
        const double r = angle * 3.141592653589793 / 1800;
        return POINT{centre.x + static_cast<LONG>(std::lround(std::cos(r) * radii.cx)),
                     centre.y - static_cast<LONG>(std::lround(std::sin(r) * radii.cy))};
    };
    if (pie) out.push_back(centre);
    for (int a = 0; a < sweep; a += 20) out.push_back(at(start + a));
    // The end point is added on its own, so the arc stops exactly at the sweep even when that is
    // no multiple of 20. A sweep of 50 gives points at 0, 20, 40 and 50.
    out.push_back(at(start + sweep));
    // The first point is the centre for a pie and the start of the arc for a chord, so this one
    // line closes both shapes.
    out.push_back(out.front());
    return out;
}

// Declared ahead because the preview below needs the same table that CreateFor uses; preview and
// object thus agree on corners and style.
std::pair<int16_t, int16_t> PolygonOf(uint16_t sub);

// The polygon or star of the sub-type in the device band, as the shape will be drawn.
void DrawPolygonPreview(platform::DeviceContext& dc, const RECT& band, uint16_t subType) {
    if (band.left == band.right || band.top == band.bottom) return;
    const auto [corners, style] = PolygonOf(subType);
    geometry::PointRunSet runs;
    geometry::GetRegularPolygonOutline(corners, style, band, runs, 0, 0);
    for (geometry::PointRun& run : runs.runs) {
        // An outline may come without its closing point. It is added here, since the polyline
        // draws just the points it is given, but a run already closed is left alone so that no
        // edge is doubled.
        if (run.points.size() >= 2 && (run.points.front().x != run.points.back().x || run.points.front().y != run.points.back().y))
            run.points.push_back(run.points.front());
        DrawPolylineXor(dc, run.points, false);
    }
}

// Showing and hiding are the same XOR drawing, made from the current press, rubberEnd, angles,
// mode and trackState. Callers must therefore hide before they change one of these and show again
// afterwards; otherwise the old picture stays on the screen and a second one is added.
void ShowCreateFeedback(EditingLayer& layer, bool show) {
    ToolTracking& t = layer.tracking();
    if (t.feedbackShown == show) return;
    t.feedbackShown = show;
    FeedbackDC dc(layer.view());
    if (!dc) return;
    const uint16_t mode = Mode(layer);
    const RECT band = Band(t.press, t.rubberEnd);
    if (mode == kModeLine || mode == kModeFreehand) {
        if (mode == kModeLine)
            DrawRubberLine(*dc.get(), t.press, t.rubberEnd);
        else
            DrawPolylineXor(*dc.get(), t.stroke, false);
    } else if ((mode == 10 || mode == 11) && layer.trackState >= 2) {
        // The centre and radii use the same integer halves as AngleFromCentre, so the previewed
        // arc turns about the point from which the pointer's angle is measured.
        const POINT c{(band.left + band.right) / 2, (band.top + band.bottom) / 2};
        const SIZE r{(band.right - band.left) / 2, (band.bottom - band.top) / 2};
        // In state 2 just the start angle is being chosen, so a fixed arc of 120 degrees stands in
        // for the shape. In state 3 the sweep runs from the start to the end angle.
        int sweep = layer.trackState == 2 ? 1200 : t.arcEnd - t.arcStart;
        // An end behind the start wraps round: from 3000 to 600 the difference is -2400, which
        // becomes 1200. Equal angles become 3600, a full turn.
        if (sweep <= 0) sweep += 3600;
        const std::vector<POINT> arc = ArcPreview(c, r, t.arcStart, sweep, mode == 10);
        DrawPolylineXor(*dc.get(), arc, false);
    } else if (mode >= 9 && mode <= 11) {
        // Pies and chords also come here in state 1, while their box is still being dragged.
        DrawEllipseXor(*dc.get(), band);
    } else if (mode == 8) {
        DrawPolygonPreview(*dc.get(), band, layer.tools().subType);
    } else {
        DrawRubberRect(*dc.get(), band);
    }
}

// Escape ends a tracking drag with its feedback hidden, or, when idle, hands the tool back; leaving the
// tool hides the feedback.
using HideFeedback = void (*)(EditingLayer&, bool);
intptr_t CancelTracking(EditingLayer& layer, HideFeedback hide) {
    if (layer.trackState > 0) {
        // Hiding comes before the state is cleared, because the feedback's form depends on
        // trackState. With state 0 first, an arc on the screen would be answered by an ellipse and
        // neither would vanish.
        hide(layer, false);
        layer.trackState = 0;
        layer.Notify(0x8000, {});
    } else if (layer.host()) {
        layer.host()->OnToolReset(0);
    }
    return 0;
}
intptr_t LeaveTool(EditingLayer& layer, HideFeedback hide) {
    // No state test is needed: the show functions return at once when the feedback is already
    // hidden.
    hide(layer, false);
    layer.trackState = 0;
    return 0;
}

// A created object is computed, drawn, selected and reported.
intptr_t Created(EditingLayer& layer, docmodel::ObjectRecord* object, int failure) {
    // Creation reports failure by null. The user gets the caller's message, and nothing is
    // selected or recorded for undo.
    if (!object) {
        Say(layer, failure);
        return 0;
    }
    // The model's creation places what it makes by its frame; the geometry derives from the rectangle.
    const RECT& r = object->rect;
    // An object whose rectangle is still all zero takes its frame. This must come before the
    // geometry update, which would otherwise work from an empty rectangle.
    if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) object->rect = object->frame;
    geometry::UpdateObjectGeometry(*object, true, true);
    layer.view().InvalidateObject(*object, true);
    layer.SetSelection(&object, 1);
    layer.RecordUndoObjectList(1, &object);
    EditingHost::Note note;
    note.object = object;
    layer.Notify(4, note);
    layer.view().OnObjectsChanged(true, -1, true, true);
    // The object's address is the tool's result, so whoever sent the event can tell success from
    // the 0 of a failure.
    return reinterpret_cast<intptr_t>(object);
}

// Line arrows of the line tool's sub-types: first and second arrow styles.
std::pair<uint8_t, uint8_t> LineArrows(uint16_t sub) {
    // Zero means no arrow at that end. Sub-types not listed give zero twice, which CreateFor takes
    // as a plain line and leaves the line defaults alone. With 150 just the second end gets an
    // arrow, with 151 both.
    switch (sub) {
        case 150: case 152: return {0, 9};
        case 151: case 153: return {9, 9};
        case 154: return {0, 15};
        case 155: return {15, 15};
        case 156: case 158: return {0, 29};
        case 157: case 159: return {29, 29};
        case 160: return {0, 31};
        case 161: return {31, 31};
        case 162: case 163: return {9, 29};
        case 164: return {9, 31};
        default: return {0, 0};
    }
}

// Polygon sub-types: vertex count and style.
std::pair<int16_t, int16_t> PolygonOf(uint16_t sub) {
    // The first number is the corner count and the second the style passed on to the outline and
    // the object. An unlisted sub-type falls back to the same five corners as 125.
    switch (sub) {
        case 121: return {3, 2};
        case 122: return {3, 1};
        case 123: return {4, 1};
        case 124: return {4, 2};
        case 125: return {5, 0};
        case 126: return {6, 0};
        case 127: return {8, 3};
        case 128: return {5, 2};
        case 129: return {6, 2};
        case 130: return {16, 2};
        case 131: return {24, 2};
        case 132: return {32, 2};
        default: return {5, 0};
    }
}

// A drag may end left of or above its press, so boxes pass through here: from (300, 200) to (100,
// 50) the rectangle is 100, 50, 300, 200.
RECT Normalised(POINT a, POINT b) {
    return RectNormalized(RECT{a.x, a.y, b.x, b.y});
}

// The document must exist; kEvCreate checks that beforehand. The argument is read for modes 10 and
// 11 alone, where it packs two angles. Null comes back for a mode without an object here as well
// as for a failed creation.
docmodel::ObjectRecord* CreateFor(EditingLayer& layer, uint32_t argument, const CreatePoints& pts) {
    docmodel::CVelmarDoc& doc = *layer.document();
    const uint16_t mode = Mode(layer), sub = layer.tools().subType;
    switch (mode) {
        case kModeLine: {
            const auto [first, second] = LineArrows(sub);
            docmodel::LineRecord line;
            doc.defaultProperties().GetLineDefaults(line);
            // Arrow sub-types override the ends, their sizes and, if possible, the colour of the
            // line defaults. Without arrows the defaults go through unchanged, including line ends
            // they may already have.
            if (first || second) {
                line.startEnd = first;
                line.endEnd = second;
                line.startSize = line.endSize = 4;
                // Arrows are drawn in the page scheme's line colour.
                docmodel::ColorRecord colour;
                // If the scheme yields no colour, the default line colour remains.
                if (docmodel::GetSchemeColor(doc, 4, colour)) line.color = colour;
            }
            // Unlike the boxes, the line is not normalised: its direction from press to release
            // decides which end gets which arrow.
            return docmodel::AddLineObject(doc, {pts.a.x, pts.a.y, pts.b.x, pts.b.y}, &line);
        }
        case 7:
            return docmodel::AddRectObject(doc, Normalised(pts.a, pts.b), false);
        case 8: {
            const auto [corners, style] = PolygonOf(sub);
            return docmodel::AddPolygonObject(doc, Normalised(pts.a, pts.b), corners, style);
        }
        case 9:
            // The two numbers are start and end angle in tenths of a degree. By the preview's
            // rule, 1800 - 2700 = -900 wraps to 2700, a pie of three quarters of a turn.
            if (sub == 120) return docmodel::AddPieObject(doc, Normalised(pts.a, pts.b), 2700, 1800);
            return docmodel::AddEllipseObject(doc, Normalised(pts.a, pts.b));
        case 10:
        case 11: {
            // The low half of the argument is the start angle and the high half the end angle, as
            // packed on the third release.
            docmodel::ObjectRecord* o = docmodel::AddPieObject(doc, Normalised(pts.a, pts.b),
                                                               static_cast<int16_t>(argument & 0xFFFF),
                                                               static_cast<int16_t>(argument >> 16));
            // Pie and chord are both made as a pie; arcStyle then sets them apart.
            if (o)
                if (auto* e = o->as<docmodel::EllipseData>()) e->arcStyle = mode == 10 ? 1 : 2;
            return o;
        }
        default:
            return nullptr;
    }
}

int AngleFromCentre(EditingLayer& layer, POINT device, uint32_t flags) {
    const ToolTracking& t = layer.tracking();
    const RECT band = Band(t.press, t.rubberEnd);
    const POINT c{(band.left + band.right) / 2, (band.top + band.bottom) / 2};
    POINT v{device.x - c.x, device.y - c.y};
    // The constraint applies to the direction from the centre, not from the press as in Constrain,
    // and the grid plays no part in choosing an angle.
    if (flags & kConstrain) v = geometry::SnapVectorAngle(v, ConstrainStep(layer.settings()));
    return base::GetLinePointAngle({0, 0}, v);
}

// One state machine in trackState serves these tools: 0 is idle and 1 drags the line or box. Pies
// and chords go on to 2 for the start angle and 3 for the end angle, each step closed by a
// release; the others finish at the first release. The result is the created object's address, or
// 0.
intptr_t CreationTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    ToolTracking& t = layer.tracking();
    const POINT p = PointArg(point);
    const uint16_t mode = Mode(layer);
    const bool arc = mode == 10 || mode == 11;
    switch (code) {
        case kEvPress:
        case kEvPressRight:
            // While angles are being chosen a press does nothing, since the release that follows
            // moves to the next step. Without this test the press would start a new box.
            if (arc && layer.trackState >= 2) return 0;
            t.press = t.rubberEnd = p;
            // The press is also kept in document coordinates, so that it can be found again when
            // the view changes.
            t.anchor = ToDoc(layer, p);
            t.feedbackShown = false;
            layer.trackState = 1;
            layer.RefreshSelection();
            ShowCreateFeedback(layer, true);
            return 0;
        case kEvMove: {
            if (layer.trackState == 1) {
                const POINT end = Constrain(layer, p, argument);
                // An unchanged end, as when the grid holds it in place, needs no redraw and so
                // causes no flicker.
                if (end.x == t.rubberEnd.x && end.y == t.rubberEnd.y) return 0;
                ShowCreateFeedback(layer, false);
                t.rubberEnd = end;
                ShowCreateFeedback(layer, true);
            } else if (arc && layer.trackState >= 2) {
                const int a = AngleFromCentre(layer, p, argument);
                // State 2 moves the start angle and state 3 the end angle; a reference lets both
                // share the hide, change and show below.
                int& target = layer.trackState == 2 ? t.arcStart : t.arcEnd;
                if (a == target) return 0;
                ShowCreateFeedback(layer, false);
                target = a;
                ShowCreateFeedback(layer, true);
                EditingHost::Note note;
                note.value = a;
                layer.Notify(11, note);
            }
            return 0;
        }
        case kEvRelease:
        case kEvReleaseRight: {
            if (arc && layer.trackState == 1) {
                ShowCreateFeedback(layer, false);
                t.rubberEnd = Constrain(layer, p, argument);
                const RECT band = Band(t.press, t.rubberEnd);
                // A radius of zero gives no arc to choose angles on, so the tool returns to idle.
                // A band 1 pixel wide fails because 1 / 2 is 0, while 2 pixels pass.
                if ((band.right - band.left) / 2 == 0 || (band.bottom - band.top) / 2 == 0) {
                    layer.trackState = 0;
                    return 0;
                }
                layer.trackState = 2;
                // Both angles begin at the pointer, so the 120 degree preview appears where the
                // mouse already is.
                t.arcStart = t.arcEnd = AngleFromCentre(layer, p, argument);
                ShowCreateFeedback(layer, true);
                return 0;
            }
            if (arc && layer.trackState == 2) {
                ShowCreateFeedback(layer, false);
                layer.trackState = 3;
                // The end starts equal to the start, which the preview shows as a full turn until
                // the pointer moves.
                t.arcEnd = t.arcStart;
                ShowCreateFeedback(layer, true);
                return 0;
            }
            if (arc && layer.trackState == 3) {
                ShowCreateFeedback(layer, false);
                layer.trackState = 0;
                // The lock is checked after the feedback is hidden and the state cleared, so a
                // refusal leaves the tool idle with a clean screen.
                if (layer.CheckLayerLocked()) return 0;
                // The pie or chord is made from the box and the two angles.
                const int start = (t.arcStart % 3600 + 3600) % 3600, end = (t.arcEnd % 3600 + 3600) % 3600;
                CreatePoints pts{ToDoc(layer, t.press), ToDoc(layer, t.rubberEnd)};
                // The double remainder brings both angles into 0 to 3599, for example -100 to
                // 3500, so each fits its 16 bits and no sign bits spill into the other half.
                const uint32_t angles = static_cast<uint32_t>(start) | (static_cast<uint32_t>(end) << 16);
                return CreationTool(layer, kEvCreate, angles, &pts);
            }
            // A release with no drag begun here, such as one after a cancel, is ignored.
            if (layer.trackState != 1) return 0;
            const POINT end = Constrain(layer, p, argument);
            ShowCreateFeedback(layer, false);
            t.rubberEnd = end;
            layer.trackState = 0;
            CreatePoints pts{ToDoc(layer, t.press), ToDoc(layer, end)};
            // A click without a drag makes nothing. The test is on document points and needs both
            // coordinates equal, so a purely horizontal or vertical drag goes through.
            if (pts.a.x == pts.b.x && pts.a.y == pts.b.y) return 0;
            if (layer.CheckLayerLocked()) return 0;
            // Creation runs through the tool's own create event, so a finished drag and a
            // kEvCreate sent from elsewhere take the same path. The mode passed here is not read
            // by CreateFor, as arcs have returned above.
            return CreationTool(layer, kEvCreate, mode, &pts);
        }
        case kEvCreate:
            if (!point || !layer.document()) return 0;
            return Created(layer, CreateFor(layer, argument, *static_cast<const CreatePoints*>(point)),
                           mode == kModeLine || arc ? kMessageNoObject : kMessageNoNewObject);
        case kEvCancel:
            return CancelTracking(layer, &ShowCreateFeedback);
        case kEvToolLeft:
            return LeaveTool(layer, &ShowCreateFeedback);
        case kEvToolEntered:
            layer.trackState = 0;
            layer.SetCursor(mode == kModeLine ? 15 : mode == 7 ? 16 : mode == 9 ? 17 : mode == 10 ? 19 : mode == 11 ? 20 : 18);
            return 0;
        case kEvViewChanged:
            // Scrolling or zooming changes which pixel the press stands on, so it is derived again
            // from the document point.
            t.press = ToDevice(layer, t.anchor);
            return 0;
        case kEvEraseFeedback:
        case kEvEraseFeedbackDC:
            // The state is kept, so the following draw event can show the same feedback again.
            if (layer.trackState > 0) ShowCreateFeedback(layer, false);
            return 0;
        case kEvDrawFeedback:
        case kEvDrawFeedbackDC:
            if (layer.trackState > 0) ShowCreateFeedback(layer, true);
            return 0;
        default:
            return 0;
    }
}

}  // namespace

// The line, box and arc tools share CreationTool; the layer's current tool mode, not the entry
// called, decides what is drawn and made.
intptr_t OnLineTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    return CreationTool(layer, code, argument, point);
}

intptr_t OnBoxTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    return CreationTool(layer, code, argument, point);
}

intptr_t OnArcTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    return CreationTool(layer, code, argument, point);
}

// The stroke grows by one segment per move, drawn once and left standing, so there is no hide and
// show as in the other tools. Points stay in device pixels throughout, and erasing means drawing
// the same segments again.
intptr_t OnFreehandTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    ToolTracking& t = layer.tracking();
    const POINT p = PointArg(point);
    switch (code) {
        case kEvPress:
            t.stroke = {p};
            t.anchor = ToDoc(layer, p);
            t.feedbackShown = true;
            layer.RefreshSelection();
            layer.trackState = 1;
            return 0;
        case kEvMove:
            // The state may be another tool's: only a stroke begun here grows.
            if (layer.trackState != 1 || t.stroke.empty() || t.stroke.size() >= kMaxStrokePoints) return 0;
            // A repeated point would add a segment without length.
            if (t.stroke.back().x == p.x && t.stroke.back().y == p.y) return 0;
            {
                FeedbackDC dc(layer.view());
                if (dc) DrawRubberLine(*dc.get(), t.stroke.back(), p);
            }
            t.stroke.push_back(p);
            return 0;
        case kEvRelease: {
            if (layer.trackState != 1) return 0;
            layer.trackState = 0;
            // The points are moved out and the member is then cleared, so that a later move finds
            // an empty stroke and is ignored.
            std::vector<POINT> stroke = std::move(t.stroke);
            t.stroke.clear();
            {
                // Erase the stroke segment by segment, as it was drawn.
                FeedbackDC dc(layer.view());
                for (size_t i = 1; dc && i < stroke.size(); ++i) DrawRubberLine(*dc.get(), stroke[i - 1], stroke[i]);
            }
            t.feedbackShown = false;
            // By now the stroke is erased and the state reset, so a locked layer or a mere click,
            // which leaves a single point, ends here with nothing to undo.
            if (layer.CheckLayerLocked() || stroke.size() < 2) return 0;
            // One spare element is appended but left out of the count given to SimplifyStroke. The
            // resize then cuts the vector to the returned count.
            stroke.push_back({});
            const size_t n = SimplifyStroke(stroke, stroke.size() - 1);
            stroke.resize(n);
            const int32_t gap = geometry::GetDistance(stroke.front(), stroke.back());
            // A stroke ending within 7 pixels of its start is closed exactly: from (100, 100) to
            // (103, 104) the gap is 5, so the last point becomes the first. A gap of 0 is closed
            // already, and 8 stays open.
            if (gap >= 1 && gap <= 7) stroke.back() = stroke.front();
            const EditingSettings& s = layer.settings();
            // The three fit settings are taken as signed 16-bit numbers. A negative curveFitBy
            // keeps its sign through the widening and reaches the view as a large unsigned value.
            const int32_t error = static_cast<int16_t>(s.curveFitError);
            const int32_t threshold = static_cast<int16_t>(s.curveFitLineThreshold);
            const int32_t by = static_cast<int16_t>(s.curveFitBy);
            docmodel::ObjectRecord* o = layer.view().CreateFreehandObject(stroke, error, threshold, static_cast<uint32_t>(by));
            const intptr_t r = Created(layer, o, kMessageNoNewObject);
            // This is sent whether or not an object was made, with the same code that other tools
            // send on a cancel.
            layer.Notify(0x8000, {});
            return r;
        }
        case kEvCancel:
        case kEvToolLeft:
            if (layer.trackState == 1) {
                FeedbackDC dc(layer.view());
                // The tracked segments are drawn a second time to erase them, which must happen
                // before the points are cleared.
                for (size_t i = 1; dc && i < t.stroke.size(); ++i) DrawRubberLine(*dc.get(), t.stroke[i - 1], t.stroke[i]);
            }
            t.stroke.clear();
            layer.trackState = 0;
            return 0;
        case kEvToolEntered:
            layer.SetCursor(15);
            layer.trackState = 0;
            return 0;
        case kEvViewChanged:
            // The stroke keeps its place on the page: it starts at the press again.
            if (!t.stroke.empty()) {
                const POINT start = ToDevice(layer, t.anchor);
                // The whole stroke is shifted by the distance the press has moved, without
                // scaling. If the press went from (50, 60) to (50, 40), each point moves up by 20.
                const POINT d{start.x - t.stroke.front().x, start.y - t.stroke.front().y};
                for (POINT& q : t.stroke) q = {q.x + d.x, q.y + d.y};
            }
            return 0;
        default:
            return 0;
    }
}

namespace {

constexpr int32_t kDefaultClassSize = 6450;
// A shorter side is replaced by the default size, each side on its own: 3000 by 200 becomes 3000
// by 6450, while a side of exactly 645 stays.
constexpr int32_t kShortestClassSide = 645;

// The class tool's preview: the outline of a temporary object of the class in the band, dotted.
void BuildClassPreview(EditingLayer& layer) {
    ToolTracking& t = layer.tracking();
    std::vector<std::vector<POINT>>& paths = t.classPreview.paths;
    // The old paths go first, so a band without width or height, or a class that can't be made,
    // shows nothing instead of the last outline.
    paths.clear();
    docmodel::CVelmarDoc* doc = layer.document();
    if (!doc || t.press.x == t.rubberEnd.x || t.press.y == t.rubberEnd.y) return;
    const RECT band = Normalised(ToDoc(layer, t.press), ToDoc(layer, t.rubberEnd));
    const docmodel::DrawToolState& tools = layer.tools();
    docmodel::ObjectPtr temp = docmodel::CreateObjectOfClass(*doc, tools.subType, tools.variant, &band);
    if (!temp) return;
    // The outline is read from the computed geometry, so this has to come before the polygons are
    // fetched.
    geometry::UpdateObjectGeometry(*temp, true, true);
    // A path gives its own points; anything else the outline path made of it.
    docmodel::ObjectPtr merged;
    // This points into temp or merged without owning either; both live to the end of the function,
    // past the last use.
    const docmodel::ObjectRecord* source = temp.get();
    if (temp->kind != docmodel::kShape) {
        merged = geometry::CreateMergedPathObject(*temp);
        source = merged.get();
    }
    if (!source) return;
    geometry::PointRunSet runs;
    int mode = 0;
    geometry::GetObjectPolygons(*source, runs, 0, 0, layer.view().draw(), mode);
    for (geometry::PointRun& run : runs.runs)
        if (run.points.size() >= 2) paths.push_back(std::move(run.points));
}

void ShowClassPreview(EditingLayer& layer, bool show) {
    ToolTracking& t = layer.tracking();
    if (t.feedbackShown == show) return;
    // The outline is built for showing only. Hiding draws the stored paths again, so they must
    // stay unchanged between the two calls, even though the band has moved on.
    if (show) BuildClassPreview(layer);
    FeedbackDC dc(layer.view());
    if (dc)
        for (const auto& path : t.classPreview.paths) DrawPolylineXor(*dc.get(), path, true);
    t.feedbackShown = show;
}

// Text boxes and class objects are drawn as a band; the text-box tool selects like the selection
// tool when the band makes no object.
intptr_t BandTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point, bool textBox) {
    ToolTracking& t = layer.tracking();
    // The text box shows a plain band and the class tool its outline. Both functions share
    // feedbackShown, so the steps below treat them alike.
    const HideFeedback show = textBox ? &ShowRubberBand : &ShowClassPreview;
    const POINT p = PointArg(point);
    switch (code) {
        case kEvPress:
        case kEvPressRight:
            t.press = t.rubberEnd = p;
            t.anchor = ToDoc(layer, p);
            // This stays true until the first move and so tells a click from a drag at the
            // release.
            t.pending = true;
            t.feedbackShown = false;
            layer.trackState = 1;
            if (!textBox) layer.RefreshSelection();
            show(layer, true);
            return 0;
        case kEvMove:
            if (layer.trackState != 1) return 0;
            show(layer, false);
            // The end may change only between hiding and showing, because the band is drawn from
            // it.
            TrackRubberEnd(layer, p, argument);
            show(layer, true);
            t.pending = false;
            return 0;
        case kEvRelease:
        case kEvReleaseRight: {
            if (layer.trackState != 1) return 0;
            show(layer, false);
            // The paths can be dropped only now, as hiding has just needed them to erase the
            // outline.
            t.classPreview = {};
            TrackRubberEnd(layer, p, argument);
            layer.trackState = 0;
            RECT band = Normalised(ToDoc(layer, t.press), ToDoc(layer, t.rubberEnd));
            if (textBox) {
                // No move came since the press, so this is a click and goes to the selection
                // instead of making a text box.
                if (t.pending) {
                    layer.TrackSelection(p, argument);
                    return 0;
                }
                if (Mode(layer) != 13) {
                    Say(layer, kMessageNoNewObject);
                    return 0;
                }
                if (layer.CheckLayerLocked()) return 0;
                docmodel::ObjectRecord* o = docmodel::AddTextObject(*layer.document(), band, "");
                const intptr_t r = Created(layer, o, kMessageNoNewObject);
                // The text cursor is placed after Created has computed and selected the object,
                // and is skipped when creation failed.
                if (o) layer.TrackTextCursor(o, -1, false);
                return r;
            }
            // A click makes an object of the class's default size at the press.
            if (band.right - band.left < kShortestClassSide) band.right = band.left + kDefaultClassSize;
            if (band.bottom - band.top < kShortestClassSide) band.bottom = band.top + kDefaultClassSize;
            if (layer.CheckLayerLocked()) return 0;
            const docmodel::DrawToolState& tools = layer.tools();
            // Sub-type and variant come from the same tool settings as the preview, so the object
            // is of the class that was shown.
            return Created(layer, docmodel::AddObjectOfClass(*layer.document(), tools.subType, tools.variant, &band),
                           kMessageNoNewObject);
        }
        case kEvCancel:
            return CancelTracking(layer, show);
        case kEvToolLeft:
            // Leaving hides the outline first; its paths are cleared afterwards.
            LeaveTool(layer, show);
            t.classPreview = {};
            return 0;
        case kEvToolEntered:
            layer.trackState = 0;
            layer.SetCursor(textBox ? 16 : 18);
            return 0;
        case kEvEraseFeedback:
        case kEvEraseFeedbackDC:
        case kEvDrawFeedback:
        case kEvDrawFeedbackDC:
            // Feedback exists only during a drag, and the event code decides between showing and
            // hiding.
            if (layer.trackState == 1) show(layer, code == kEvDrawFeedback || code == kEvDrawFeedbackDC);
            return 0;
        case kEvViewChanged:
            if (!textBox) {
                t.press = ToDevice(layer, t.anchor);
            } else if (const docmodel::ObjectRecord* edited = layer.textEditObject()) {
                // The band is the edited text's frame.
                t.press = ToDevice(layer, {edited->rect.left, edited->rect.top});
                t.rubberEnd = ToDevice(layer, {edited->rect.right, edited->rect.bottom});
            }
            return 0;
        case kEvAlive:
            // The text-box tool alone answers 1; the class tool gives the same 0 as for an event
            // it doesn't know.
            return textBox ? 1 : 0;
        default:
            return 0;
    }
}

}  // namespace

intptr_t OnTextBoxTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    return BandTool(layer, code, argument, point, true);
}

intptr_t OnClassObjectTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    return BandTool(layer, code, argument, point, false);
}

namespace {

// All four extension lengths start from this value, in document units.
constexpr int32_t kDefaultExtension = 6450;

// The line and, at each end, its extension line from the minus-90 length to the plus-90 length.
void ShowDimension(EditingLayer& layer, bool show) {
    ToolTracking& t = layer.tracking();
    if (t.dimensionShown == show) return;
    // The flag changes even when nothing gets drawn below. For a line without length the matching
    // hide returns at the same test, so the two stay paired.
    t.dimensionShown = show;
    const docmodel::DimensionData& d = t.dimension;
    const POINT a = ToDevice(layer, d.start), b = ToDevice(layer, d.end);
    if (a.x == b.x && a.y == b.y) return;
    FeedbackDC dc(layer.view());
    if (!dc) return;
    DrawRubberLine(*dc.get(), a, b);
    // The angle is taken from document points and the extensions are built there too; only the
    // finished ends are converted to pixels.
    const int angle = base::GetLinePointAngle(d.start, d.end);
    const auto side = [&](POINT at, int32_t minus, int32_t plus) {
        const POINT m = geometry::GetPolarPoint(angle - 900, minus), p = geometry::GetPolarPoint(angle + 900, plus);
        DrawRubberLine(*dc.get(), ToDevice(layer, {at.x + m.x, at.y + m.y}), ToDevice(layer, {at.x + p.x, at.y + p.y}));
    };
    // Lengths 0 and 3 lie on the minus-90 side and 1 and 2 on the plus-90 side, so the indices run
    // round the figure and the end's pair is passed in reverse.
    side(d.start, d.extensions[0], d.extensions[1]);
    side(d.end, d.extensions[3], d.extensions[2]);
}

}  // namespace

// The object takes two gestures: a drag sets the line in state 1, then moving the pointer in state
// 2 sets the extensions, and the next release creates it. The figure is held in document
// coordinates, so each draw places it by the current view.
intptr_t OnKind16Tool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    ToolTracking& t = layer.tracking();
    docmodel::DimensionData& d = t.dimension;
    const POINT p = PointArg(point);
    switch (code) {
        case kEvPress:
            // The press of the second click arrives in state 2 and must not start a new line.
            if (layer.trackState != 0) return 0;
            t.press = p;
            d = {};
            d.start = d.end = ToDoc(layer, p);
            d.extensions.fill(kDefaultExtension);
            t.dimensionShown = false;
            layer.RefreshSelection();
            layer.trackState = 1;
            return 0;
        case kEvMove:
            if (layer.trackState == 1) {
                ShowDimension(layer, false);
                // Constrain measures from t.press, which is why the press is stored in pixels
                // beside the document start.
                d.end = ToDoc(layer, Constrain(layer, p, argument));
                ShowDimension(layer, true);
            } else if (layer.trackState == 2) {
                ShowDimension(layer, false);
                // The lengths go back to the default before each adjustment, so the result depends
                // on the pointer's present place and not on the moves before it.
                d.extensions.fill(kDefaultExtension);
                editing::ResizeDimension(d, ToDoc(layer, p), kHandleAdjustMask, 0, {});
                ShowDimension(layer, true);
            }
            return 0;
        case kEvRelease:
            if (layer.trackState == 1) {
                // A line with some length stays on the screen and the second step begins. A click
                // without a drag falls through and ends the tool's work.
                if (d.end.x != d.start.x || d.end.y != d.start.y) {
                    layer.trackState = 2;
                    return 0;
                }
                ShowDimension(layer, false);
                layer.CheckLayerLocked();
                layer.trackState = 0;
            } else if (layer.trackState == 2) {
                ShowDimension(layer, false);
                layer.trackState = 0;
                if (layer.CheckLayerLocked() || !layer.document()) return 0;
                // The order is fixed: start, end, then the four lengths in index order, as
                // ShowDimension reads them.
                const std::array<int32_t, 8> record = {d.start.x, d.start.y, d.end.x, d.end.y,
                                                       d.extensions[0], d.extensions[1], d.extensions[2], d.extensions[3]};
                return Created(layer, docmodel::AddDimensionLineObject(*layer.document(), record), kMessageNoNewObject);
            }
            return 0;
        case kEvCancel:
        case kEvToolLeft:
            ShowDimension(layer, false);
            layer.trackState = 0;
            // A cancel is reported to the host; leaving the tool does the same cleaning up
            // silently.
            if (code == kEvCancel) layer.Notify(0x8000, {});
            return 0;
        case kEvToolEntered:
            layer.trackState = 0;
            layer.SetCursor(15);
            return 0;
        case kEvEraseFeedback:
        case kEvEraseFeedbackDC:
        case kEvDrawFeedback:
        case kEvDrawFeedbackDC:
            if (layer.trackState > 0) ShowDimension(layer, code == kEvDrawFeedback || code == kEvDrawFeedbackDC);
            return 0;
        default:
            return 0;
    }
}

}  // namespace editing
