// The rotation tool: the first selected object turns about a movable origin when one of its corners
// is dragged; the outline, the rotation signs and the origin marker are XOR feedback.
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

#include "base/pointmath.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/src/tool_support.h"
#include "editing/src/tools.h"
#include "editing/src/unit_text.h"
#include "editing/src/xor_drawing.h"
#include "geometry/documentobject.h"
#include "geometry/geomath.h"
#include "geometry/objectgeometry.h"
#include "geometry/objecttransform.h"
#include "geometry/transform.h"
#include "platform/dc.h"
#include "platform/image.h"
#include "platform/messages.h"
#include "platform/strings.h"
#include "render/kbitmap.h"

namespace editing {

using namespace detail;

namespace {

constexpr int kMessageNoSelection = 6191;
constexpr int kMessageCannotRotate = 6617;
constexpr uint16_t kRotateLocked = 32;
// The origin uses the handle numbering too, so layer.trackState can hold 0 for idle, one of the
// four corners or this value.
constexpr uint16_t kOrigin = kHandleMove;
constexpr int kStatusAngle = 6951;
constexpr int kStatusOrigin = 6954;
// The order must match the corners built in Build: HitRotateHandle turns the index of the corner
// it finds into the handle code at the same index.
constexpr std::array<uint16_t, 4> kCorners = {kHandleTopLeft, kHandleTopRight, kHandleBottomRight, kHandleBottomLeft};

// What one drawing of the feedback showed, so that drawing it again erases exactly it.
struct Drawn {
    std::array<POINT, 5> outline{};
    std::array<POINT, 4> corners{};
    POINT origin{};
    int rotation = 0;
    // Chooses what DrawOn puts up: 0 gives outline, signs and marker, a corner gives outline and
    // marker, and kOrigin gives the marker alone.
    int32_t state = 0;
};

}  // namespace

// The tool's values on one view (the layer keeps them).
struct RotateState {
    // Borrowed from the document. It is null until BeginRotate accepts an object, and
    // kEvDocumentChanged checks that the record is still on the page before reading it.
    docmodel::ObjectRecord* object = nullptr;
    RECT frame{};
    // A working copy that dragging changes freely; the object itself is written only when a corner
    // is released.
    docmodel::ObjectTransform transform;
    POINT origin{};  // document
    // Angle from the origin to the grabbed corner at the press, in tenths of a degree. Later
    // angles are measured against it.
    int startAngle = 0;
    bool armed = false;
    // True while the XOR drawing is on the screen. A second drawing erases the first, so whoever
    // calls Draw must test this flag and flip it.
    bool shown = false;
    Drawn drawn;
    platform::Bitmap sign;
    // Set before the load is tried, so a missing or empty image is not looked for again at each
    // drawing.
    bool signLoaded = false;
};

namespace {

RotateState& State(EditingLayer& layer) {
    if (!layer.rotateState) layer.rotateState = std::make_shared<RotateState>();
    return *layer.rotateState;
}

// The sign image over black, so that SRCINVERT marks only its own pixels.
const platform::Bitmap& Sign(EditingLayer& layer) {
    RotateState& s = State(layer);
    if (s.signLoaded) return s.sign;
    s.signLoaded = true;
    std::unique_ptr<render::KBitmap> icon = render::LoadIconImage("Common/rotatesign.png", TRUE);
    const platform::Picture* picture = icon ? icon->Image() : nullptr;
    if (!picture || picture->FrameCount() < 1) return s.sign;
    const int w = picture->Width(), h = picture->Height();
    s.sign = platform::Bitmap(w, h);
    const std::vector<uint32_t>& px = picture->Frame(0).pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t argb = px[static_cast<size_t>(y * w + x)];
            const uint32_t a = argb >> 24;
            const auto c = [&](int shift) { return ((argb >> shift) & 0xFF) * a / 255; };
            // Each channel is scaled by alpha: 200 at alpha 128 becomes 200 * 128 / 255 = 100. A
            // fully transparent pixel becomes black, which XOR leaves without effect.
            s.sign.SetPixel(x, y, RGB(c(16), c(8), c(0)));
        }
    return s.sign;
}

// Goes back to the values stored in the object, dropping any uncommitted turn. Every tracking step
// needs this first, because TrackRotateHandle adds the whole turn since the press, not the part
// since the last move. The origin and the start angle are kept. The object must not be null.
void Reload(RotateState& s) {
    s.frame = geometry::GetObjectRect(*s.object);
    geometry::NormalizeRect(s.frame);
    s.transform = s.object->transform ? *s.object->transform : docmodel::ObjectTransform{};
    s.transform.shadow.reset();
}

POINT Centre(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The outline and corner handles for the working transform; a corner drag turns the frame about the
// origin by the change of rotation.
void Build(EditingLayer& layer, RotateState& s, int32_t state, int turned, Drawn& out) {
    RECT f = s.frame;
    // While the origin is dragged the object stays put, so only a corner drag with a real change
    // of rotation moves the frame.
    if (state != kOrigin && turned) {
        POINT c = Centre(f);
        POINT v{c.x - s.origin.x, c.y - s.origin.y};
        // Only the vector from the origin to the centre is turned here; the corners get their
        // rotation below. With the origin at (0, 0), a centre at (100, 50) and a turn of 1800, the
        // centre goes to (-100, -50) and the frame shifts by (-200, -100) with its size unchanged.
        geometry::RotatePoints({&v, 1}, turned);
        const POINT moved{s.origin.x + v.x, s.origin.y + v.y};
        f = {f.left + moved.x - c.x, f.top + moved.y - c.y, f.right + moved.x - c.x, f.bottom + moved.y - c.y};
    }
    const POINT c = Centre(f);
    std::array<POINT, 4> corners{{{f.left, f.top}, {f.right, f.top}, {f.right, f.bottom}, {f.left, f.bottom}}};
    // The transform turns the corners about the centre of the shifted frame. Together the two
    // steps amount to one turn about the origin.
    geometry::ApplyTransformToPoints(corners, &s.transform, c);
    for (size_t i = 0; i < 4; ++i) out.outline[i] = out.corners[i] = ToDevice(layer, corners[i]);
    // The first corner is repeated to close the polyline.
    out.outline[4] = out.outline[0];
    out.origin = ToDevice(layer, s.origin);
    out.rotation = s.transform.rotation;
    out.state = state;
}

void DrawOriginMarker(platform::DeviceContext& dc, POINT o, int rotation) {
    // With black as the colour this mode inverts what lies beneath, so the same marker drawn twice
    // restores the screen.
    const int rop = dc.SetROP2(platform::R2_NOTXORPEN);
    platform::Pen pen = dc.SelectPen(platform::Pen::Null());
    platform::Brush brush = dc.SelectBrush(platform::Brush::Solid(RGB(0, 0, 0)));
    dc.Ellipse(o.x - 4, o.y - 4, o.x + 5, o.y + 5);
    dc.SelectPen(platform::Pen{platform::PS_SOLID, 0, RGB(0, 0, 0)});
    dc.SelectBrush(platform::Brush::Null());
    dc.Ellipse(o.x - 7, o.y - 7, o.x + 8, o.y + 8);
    // The arms lie at the object's rotation and 900 tenths, a right angle, beyond it, so the cross
    // turns with the object.
    const POINT a = geometry::GetPolarPoint(rotation, 25), b = geometry::GetPolarPoint(rotation + 900, 25);
    const POINT cross[4] = {{o.x + a.x, o.y + a.y}, {o.x - a.x, o.y - a.y}, {o.x + b.x, o.y + b.y}, {o.x - b.x, o.y - b.y}};
    dc.Polyline(cross, 4);
    dc.SelectPen(pen);
    dc.SelectBrush(brush);
    dc.SetROP2(rop);
}

// Draws on whatever context it is given and leaves the shown flag alone, which lets the overlay
// event use it for a context other than the view's.
void DrawOn(EditingLayer& layer, platform::DeviceContext& dc, const Drawn& d) {
    if (d.state != kOrigin) DrawPolylineXor(dc, d.outline, true);
    if (d.state == 0) {
        const platform::Bitmap& sign = Sign(layer);
        if (!sign.IsNull()) {
            platform::DeviceContext src(sign);
            // The 16 by 16 sign is centred on the corner by the shift of 8.
            for (const POINT& c : d.corners) dc.BitBlt(c.x - 8, c.y - 8, 16, 16, &src, 0, 0, platform::SRCINVERT);
        }
    }
    DrawOriginMarker(dc, d.origin, d.rotation);
}

void Draw(EditingLayer& layer, const Drawn& d) {
    FeedbackDC dc(layer.view());
    if (dc) DrawOn(layer, *dc.get(), d);
}

// Does nothing while a drawing is up. Building anew at that point would overwrite s.drawn, and
// Hide could no longer erase what is on the screen; a change of feedback therefore runs Hide,
// update, Show.
void Show(EditingLayer& layer, int32_t state, int turned) {
    RotateState& s = State(layer);
    if (s.shown) return;
    Build(layer, s, state, turned, s.drawn);
    Draw(layer, s.drawn);
    s.shown = true;
}

void Hide(EditingLayer& layer) {
    RotateState& s = State(layer);
    if (!s.shown) return;
    // Repeats the stored device points instead of building them again, so the erasure still fits
    // after the view, the origin or the transform has changed.
    Draw(layer, s.drawn);
    s.shown = false;
}

// The status text of the handle being dragged: the rotation for a corner, the origin's position.
void ShowRotateStatus(EditingLayer& layer, int32_t state) {
    const RotateState& s = State(layer);
    EditingHost::Note note;
    if (state == kOrigin) {
        std::u16string text(platform::LoadString(kStatusOrigin));
        // Each call fills the first placeholder still left, so x must be put before y. A text
        // without a placeholder stays as it is.
        const auto put = [&text](const std::u16string& value) {
            const size_t at = text.find(u"%s");
            if (at != std::u16string::npos) text.replace(at, 2, value);
        };
        put(layer.FormatPosX(s.origin.x));
        put(layer.FormatPosY(s.origin.y));
        note.title = std::move(text);
    } else if (std::find(kCorners.begin(), kCorners.end(), state) != kCorners.end()) {
        const std::u16string format(platform::LoadString(kStatusAngle));
        const size_t at = format.find(u"%.1f");
        char value[32];
        std::snprintf(value, sizeof value, "%.1f", s.transform.rotation / 10.0);
        // The number is formatted apart and spliced in over the four characters of the
        // placeholder, since the loaded text is UTF-16. A rotation of 455 reads 45.5.
        note.title = at == std::u16string::npos ? format : format.substr(0, at) + Widen(value) + format.substr(at + 4);
    } else {
        return;
    }
    layer.Notify(6, note);
}

// Applies the point to the working transform: 1 when the rotation is to change.
int TrackRotateHandle(RotateState& s, const EditingSettings& settings, int32_t code, POINT doc, uint32_t flags,
                      bool recordStart) {
    if (code == kOrigin) {
        s.origin = doc;
        return 0;
    }
    const int a = base::GetLinePointAngle(s.origin, doc);
    // At the press only the reference angle is stored; the rotation does not change yet.
    if (recordStart) {
        s.startAngle = a;
        return 0;
    }
    int r = s.transform.rotation + a - s.startAngle;
    // One correction each way is enough while the rotation and both angles lie in 0 to 3599. A
    // rotation of 3500 dragged from angle 100 to 300 gives 3700, which becomes 100.
    if (r < 0) r += 3600;
    if (r >= 3600) r -= 3600;
    // Snapping may land on 3600, which the remainder folds back to 0.
    if (flags & kConstrain) r = geometry::SnapAngle(r, ConstrainStep(settings)) % 3600;
    s.transform.rotation = static_cast<int16_t>(r);
    return 1;
}

// The corner or the origin under the device point (the side handles are never hit); its position
// goes to the layer's handle and the cursor follows: 11 a corner, 25 the origin, 1 none.
int32_t HitRotateHandle(EditingLayer& layer, POINT p) {
    const Drawn& d = State(layer).drawn;
    // The reach is 4 pixels each way, measured against the device points of the last drawing.
    const auto near = [&p](POINT h) { return std::abs(h.x - p.x) <= 4 && std::abs(h.y - p.y) <= 4; };
    int32_t hit = 0;
    // Corners are tried before the origin, so a corner wins where the two overlap. Without a hit
    // layer.handle keeps its old value.
    for (size_t i = 0; i < 4 && !hit; ++i)
        if (near(d.corners[i])) {
            hit = kCorners[i];
            layer.handle = d.corners[i];
        }
    if (!hit && near(d.origin)) {
        hit = kOrigin;
        layer.handle = d.origin;
    }
    layer.SetCursor(hit == kOrigin ? 25 : hit ? 11 : 1);
    return hit;
}

bool Dragging(int32_t state) {
    return state == kOrigin || std::find(kCorners.begin(), kCorners.end(), state) != kCorners.end();
}

// Shows the feedback again after a change of the view or the document: a running drag takes the
// pointer once more.
void ShowAgain(EditingLayer& layer, const POINT* point, uint32_t flags) {
    RotateState& s = State(layer);
    Hide(layer);
    Reload(s);
    int turned = 0;
    if (point && Dragging(layer.trackState)) {
        // The handle moves by as much as the pointer did, so a press slightly off its centre
        // causes no jump. Handle (100, 100), press (102, 99) and pointer (150, 120) give (148,
        // 121).
        const POINT tracked{layer.handle.x + point->x - layer.handlePress.x, layer.handle.y + point->y - layer.handlePress.y};
        const int before = s.transform.rotation;
        TrackRotateHandle(s, layer.settings(), layer.trackState, ToDoc(layer, tracked), flags, false);
        turned = s.transform.rotation - before;
    }
    Show(layer, layer.trackState, turned);
}

bool BeginRotate(EditingLayer& layer) {
    RotateState& s = State(layer);
    const auto say = [&layer](int m) { layer.messages().ShowString(static_cast<uint32_t>(m)); };
    if (layer.selectionCount() == 0) {
        say(kMessageNoSelection);
        return false;
    }
    docmodel::ObjectRecord* o = layer.GetSelectedAt(0);
    static constexpr std::array<int, 11> kTurnable = {1, 2, 3, 4, 6, 7, 10, 12, 16, 20, 24};
    // An object of another kind, or one whose protection has the rotate bit, is refused with a
    // message, and s.object stays null.
    if (!o || std::find(kTurnable.begin(), kTurnable.end(), o->kind) == kTurnable.end() ||
        (o->protection & kRotateLocked)) {
        say(kMessageCannotRotate);
        return false;
    }
    s.object = o;
    Reload(s);
    // The origin starts at the centre of the frame; Reload leaves it alone, so a place the user
    // gives it lasts until the tool is entered again.
    s.origin = Centre(s.frame);
    return true;
}

}  // namespace

// Forgets the object without erasing anything. If feedback is up, Hide must run first, because
// clearing the flag makes a later Hide do nothing. The loaded sign is kept.
void ResetRotateTool(EditingLayer& layer) {
    RotateState& s = State(layer);
    s.object = nullptr;
    s.armed = s.shown = false;
}

intptr_t OnRotateTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    RotateState& s = State(layer);
    const POINT p = PointArg(point);
    const auto disarm = [&] {
        Hide(layer);
        s.armed = false;
        layer.trackState = 0;
    };
    switch (code) {
        case kEvToolEntered: {
            ResetRotateTool(layer);
            layer.trackState = 0;
            layer.SetCurrentCommand(1);
            EditingHost::Note note;
            note.value = 0x11;
            layer.Notify(0x8005, note);
            layer.SetCursor(1);
            // After a refusal the tool stays unarmed, and the press, move and release events then
            // change nothing.
            if (!BeginRotate(layer)) return 0;
            layer.RefreshSelection();
            Show(layer, 0, 0);
            s.armed = true;
            return 0;
        }
        case kEvPress: {
            // The press does its own hit test and does not rely on an earlier move. A press during
            // a drag counts as no hit and disarms the tool.
            const int32_t hit = s.armed && layer.trackState == 0 ? HitRotateHandle(layer, p) : 0;
            if (!hit) {
                if (s.armed) disarm();
                return 0;
            }
            layer.handlePress = p;
            // The idle drawing must go before the state changes, because Show builds a different
            // picture for a drag.
            Hide(layer);
            layer.trackState = hit;
            // The start angle is taken from the handle's own position, not the pointer's, to agree
            // with the tracked position used in kEvMove.
            TrackRotateHandle(s, layer.settings(), hit, ToDoc(layer, layer.handle), argument, true);
            Show(layer, hit, 0);
            ShowRotateStatus(layer, hit);
            return 1;
        }
        case kEvMove: {
            if (!s.armed) return 0;
            if (layer.trackState == 0) return HitRotateHandle(layer, p);
            if (!Dragging(layer.trackState)) return 0;
            Hide(layer);
            Reload(s);
            const POINT tracked{layer.handle.x + p.x - layer.handlePress.x, layer.handle.y + p.y - layer.handlePress.y};
            const int before = s.transform.rotation;
            TrackRotateHandle(s, layer.settings(), layer.trackState, ToDoc(layer, tracked), argument, false);
            // Since Reload brought back the stored rotation and frame, this difference is the
            // whole turn since the press, as Build needs it.
            Show(layer, layer.trackState, s.transform.rotation - before);
            ShowRotateStatus(layer, layer.trackState);
            EditingHost::Note note;
            note.value = s.transform.rotation;
            layer.Notify(11, note);
            return 1;
        }
        case kEvRelease: {
            if (!s.armed || !Dragging(layer.trackState)) return 0;
            Hide(layer);
            Reload(s);
            // Releasing the origin returns 0: it only moves the tool's own point, so the document
            // and the undo record stay untouched.
            if (TrackRotateHandle(s, layer.settings(), layer.trackState, ToDoc(layer, p), argument, false)) {
                // Undo must be recorded before SetObjectTransform changes the object.
                layer.RecordUndoObject(*s.object, kUndoTransform);
                geometry::DocumentObject target(*s.object);
                geometry::SetObjectTransform(target, s.transform, s.origin, true, layer.view().draw());
                layer.RecalcAndInvalidate(*s.object, true);
                layer.view().OnObjectsChanged(true, -1, true, true);
            }
            // Reads back the frame and rotation the object now has, so the idle feedback fits the
            // result.
            Reload(s);
            layer.trackState = 0;
            Show(layer, 0, 0);
            return 1;
        }
        case kEvCancel:
            // The origin stays where it was put.
            if (!s.armed) return 0;
            Hide(layer);
            // The state is cleared first so that ShowAgain brings back the idle picture; its
            // Reload discards the turn.
            layer.trackState = 0;
            ShowAgain(layer, nullptr, 0);
            return 0;
        case kEvToolLeft:
            if (s.armed) {
                Hide(layer);
                if (s.object) layer.SetSelection(&s.object, 1);
            }
            ResetRotateTool(layer);
            layer.trackState = 0;
            return 0;
        case kEvEraseFeedback:
        case kEvEraseFeedbackDC:
            if (s.armed) Hide(layer);
            return 0;
        case kEvDrawFeedback:
        case kEvDrawFeedbackDC:
            if (s.armed && !s.shown) {
                // Repeats the stored drawing as it was and does not build it again, so an erase
                // and draw pair in mid-drag keeps the turned outline.
                Draw(layer, s.drawn);
                s.shown = true;
            }
            return 0;
        case kEvDrawOverlay:
            // The device context comes as the pointer: what is up is drawn there once more.
            if (s.armed && s.object && point) {
                // Works on a copy: building into s.drawn here would spoil the record that the next
                // Hide or redraw relies on.
                Drawn d = s.drawn;
                if (!s.shown) Build(layer, s, layer.trackState, 0, d);
                DrawOn(layer, *static_cast<platform::DeviceContext*>(point), d);
            }
            return 0;
        case kEvViewChanged:
            if (s.armed && s.object) ShowAgain(layer, point ? &p : nullptr, argument);
            return 0;
        case kEvCurrentObject:
            return s.armed ? reinterpret_cast<intptr_t>(s.object) : 0;
        case kEvDocumentChanged: {
            if (!s.object) return 0;
            const docmodel::CVelmarDoc* doc = layer.document();
            if (!doc || !doc->IsObjectInPage(s.object)) {
                // The record is gone: nothing of it may be read again.
                if (s.armed) disarm();
                ResetRotateTool(layer);
                return 0;
            }
            if (!s.armed) return 0;
            Hide(layer);
            // A running drag is given up here, as its reference angle belonged to the object
            // before the change.
            layer.trackState = 0;
            ShowAgain(layer, nullptr, 0);
            return 0;
        }
        default:
            return 0;
    }
}

}  // namespace editing
