// The shape-handle tool on pies, rectangles and lines: a pie's start and end angles are dragged by
// their handles on the ellipse, a rectangle's corner rounding by its corner handles, a line's ends. An ellipse entered
// becomes a full pie, and turns back into the ellipse when it is left still full.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/pointmath.h"
#include "docmodel/object_ops.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/point_edit.h"
#include "editing/src/tool_support.h"
#include "editing/tool_states.h"
#include "editing/tools.h"
#include "editing/xor_drawing.h"
#include "geometry/objectgeometry.h"
#include "geometry/transform.h"

namespace editing {

using namespace detail;

namespace {

struct PieHandles {
    docmodel::ObjectRecord* object = nullptr;
    bool wasEllipse = false;
    bool shown = false;
    std::array<POINT, 8> drawn{};
    int drawnCount = 0;
    // A rectangle's rounding while its corner is dragged: thousandths of half the width and height.
    int ratioX = 0, ratioY = 0;
    // A line's ends while one is dragged.
    std::array<POINT, 2> lineEnds{};
};

bool IsPie(const docmodel::ObjectRecord& o) {
    return o.kind == docmodel::kPie;
}

// The corner-rounding handles: each corner's two arc ends, or the four corners when unrounded.
int RoundingHandles(const RECT& r, int ratioX, int ratioY, std::array<POINT, 8>& out) {
    if (ratioX == 0 && ratioY == 0) {
        out[0] = {r.left, r.top};
        out[1] = {r.right, r.top};
        out[2] = {r.right, r.bottom};
        out[3] = {r.left, r.bottom};
        return 4;
    }
    const auto hx = static_cast<int32_t>((std::abs(double(r.right) - r.left) + 1) * ratioX * 0.0005);
    const auto hy = static_cast<int32_t>((std::abs(double(r.bottom) - r.top) + 1) * ratioY * 0.0005);
    out = {{{r.left + hx, r.top}, {r.left, r.top + hy}, {r.right - hx, r.top}, {r.right, r.top + hy},
            {r.right, r.bottom - hy}, {r.right - hx, r.bottom}, {r.left + hx, r.bottom}, {r.left, r.bottom - hy}}};
    return 8;
}

// The rounding a drag of corner `state` (2 top-left .. 5 bottom-left) to q asks for; with the
// constraint only the ratio of the larger distance changes.
void RoundingAt(const RECT& r, int32_t state, POINT q, bool constrain, int& ratioX, int& ratioY) {
    const POINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    const POINT c = corners[std::clamp(state - 2, 0, 3)];
    const int64_t dx = std::llabs(int64_t{c.x} - q.x), dy = std::llabs(int64_t{c.y} - q.y);
    const int64_t w = std::llabs(int64_t{r.right} - r.left) + 1, h = std::llabs(int64_t{r.bottom} - r.top) + 1;
    const auto ratio = [](int64_t d, int64_t extent) { return static_cast<int>(std::min<int64_t>(d * 2000 / extent, 1000)); };
    if (!constrain) {
        const int64_t d = std::max(dx, dy);
        ratioX = ratio(d, w);
        ratioY = ratio(d, h);
    } else if (dy < dx) {
        ratioX = ratio(dx, w);
    } else {
        ratioY = ratio(dy, h);
    }
}

PieHandles& Pie() {
    static PieHandles p;
    return p;
}

POINT EllipsePoint(const RECT& r, int angle) {
    const double t = angle * 3.141592653589793 / 1800;
    const double cx = (double(r.left) + r.right) / 2, cy = (double(r.top) + r.bottom) / 2;
    const double ax = (std::abs(double(r.right) - r.left) + 1) / 2, ay = (std::abs(double(r.bottom) - r.top) + 1) / 2;
    return {static_cast<LONG>(std::lround(cx + ax * std::cos(t))), static_cast<LONG>(std::lround(cy - ay * std::sin(t)))};
}

void Draw(EditingLayer& layer, bool show) {
    PieHandles& h = Pie();
    if (h.shown == show || !h.object) return;
    if (show) {
        RECT r = h.object->rect;
        geometry::NormalizeRect(r);
        std::array<POINT, 8> doc{};
        if (IsPie(*h.object)) {
            const auto* e = h.object->as<docmodel::EllipseData>();
            if (!e) return;
            doc[0] = EllipsePoint(r, e->startAngle);
            doc[1] = EllipsePoint(r, e->endAngle);
            h.drawnCount = (e->startAngle - e->endAngle) % 3600 == 0 ? 1 : 2;
        } else if (h.object->kind == docmodel::kLine) {
            doc[0] = h.lineEnds[0];
            doc[1] = h.lineEnds[1];
            h.drawnCount = 2;
        } else {
            h.drawnCount = RoundingHandles(r, h.ratioX, h.ratioY, doc);
        }
        std::vector<POINT> pts(doc.begin(), doc.begin() + h.drawnCount);
        if (const auto* t = geometry::Get(h.object->transform); geometry::HasTransform(t))
            geometry::ApplyTransformToPoints(pts, t, geometry::GetObjectCenter(*h.object));
        for (int i = 0; i < h.drawnCount; ++i) h.drawn[static_cast<size_t>(i)] = ToDevice(layer, pts[static_cast<size_t>(i)]);
    }
    FeedbackDC dc(layer.view());
    for (int i = 0; dc && i < h.drawnCount; ++i) {
        const POINT& at = h.drawn[static_cast<size_t>(i)];
        // A handle that coincides with the previous one is drawn once.
        if (i > 0 && at.x == h.drawn[static_cast<size_t>(i - 1)].x && at.y == h.drawn[static_cast<size_t>(i - 1)].y) continue;
        DrawXorHandle(*dc.get(), at.x, at.y);
    }
    h.shown = show;
}

void Leave(EditingLayer& layer) {
    PieHandles& h = Pie();
    Draw(layer, false);
    if (h.object) {
        auto* e = h.object->as<docmodel::EllipseData>();
        // Still the full circle: it was never made a pie.
        if (h.wasEllipse && e && e->startAngle == 0 && e->endAngle == 3600) {
            h.object->kind = docmodel::kEllipse;
            e->arcStyle = 0;
            layer.RecalcAndInvalidate(*h.object, true);
        }
        docmodel::ObjectRecord* o = h.object;
        layer.SetSelection(&o, 1);
    }
    h = PieHandles{};
    layer.trackState = 0;
}

}  // namespace

intptr_t OnTrackEvent(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    PieHandles& h = Pie();
    const POINT p = PointArg(point);
    switch (code) {
        case kEvToolEntered: {
            h = PieHandles{};
            docmodel::ObjectRecord* o = PointEditorFor(layer.view()).object();
            if (!o && layer.selectionCount() == 1) o = layer.GetSelectedAt(0);
            if (!o || (o->kind != docmodel::kEllipse && o->kind != docmodel::kPie && o->kind != docmodel::kRectangle &&
                       o->kind != docmodel::kLine))
                return 0;
            h.lineEnds = {{{o->rect.left, o->rect.top}, {o->rect.right, o->rect.bottom}}};
            if (const auto* rect = o->as<docmodel::RectData>(); rect && o->kind == docmodel::kRectangle) {
                h.ratioY = rect->roundV;
                h.ratioX = rect->roundH;
            }
            if (o->kind == docmodel::kEllipse) {
                o->kind = docmodel::kPie;
                if (auto* e = o->as<docmodel::EllipseData>()) {
                    e->startAngle = 0;
                    e->endAngle = 3600;
                    e->arcStyle = 1;
                }
                h.wasEllipse = true;
            }
            h.object = o;
            layer.SetSelection(nullptr, 0);
            layer.SetCursor(1);
            Draw(layer, true);
            return 0;
        }
        case kEvPress: {
            if (!h.object) return 0;
            layer.trackState = 1;
            for (int i = 0; i < h.drawnCount && layer.trackState == 1; ++i) {
                const POINT& at = h.drawn[static_cast<size_t>(i)];
                if (std::abs(at.x - p.x) <= 4 && std::abs(at.y - p.y) <= 4)
                    layer.trackState = h.drawnCount == 8 ? i / 2 + 2 : i + 2;
            }
            return 0;
        }
        case kEvMove:
        case kEvRelease: {
            if (!h.object || layer.trackState < 2) {
                if (code == kEvRelease) layer.trackState = 0;
                return 0;
            }
            RECT r = h.object->rect;
            geometry::NormalizeRect(r);
            POINT q = ToDoc(layer, p);
            if (geometry::HasTransform(geometry::Get(h.object->transform)))
                geometry::UndoTransformOnPoints({&q, 1}, geometry::Get(h.object->transform), geometry::GetObjectCenter(*h.object));
            if (h.object->kind == docmodel::kLine) {
                layer.SnapToGrid(q, (argument & kInvertSnap) != 0);
                POINT& end = h.lineEnds[layer.trackState == 2 ? 0 : 1];
                if (end.x != q.x || end.y != q.y) {
                    Draw(layer, false);
                    end = q;
                    Draw(layer, true);
                }
                if (code == kEvRelease) {
                    RECT& lr = h.object->rect;
                    if (h.lineEnds[0].x != lr.left || h.lineEnds[0].y != lr.top || h.lineEnds[1].x != lr.right ||
                        h.lineEnds[1].y != lr.bottom) {
                        layer.RecordUndoLine(*h.object);
                        layer.view().InvalidateObject(*h.object, true);
                        lr = {h.lineEnds[0].x, h.lineEnds[0].y, h.lineEnds[1].x, h.lineEnds[1].y};
                        layer.RecalcAndInvalidate(*h.object, true);
                        layer.view().OnObjectsChanged(true, -1, true, true);
                    }
                    layer.trackState = 0;
                }
                return 0;
            }
            if (auto* rect = h.object->as<docmodel::RectData>(); rect && h.object->kind == docmodel::kRectangle) {
                int rx = rect->roundH, ry = rect->roundV;
                RoundingAt(r, layer.trackState, q, (argument & kConstrain) != 0, rx, ry);
                if (rx != h.ratioX || ry != h.ratioY) {
                    Draw(layer, false);
                    h.ratioX = rx;
                    h.ratioY = ry;
                    Draw(layer, true);
                }
                if (code == kEvRelease) {
                    if (rx != rect->roundH || ry != rect->roundV) {
                        Draw(layer, false);
                        layer.RecordUndoRectangle(*h.object);
                        rect->roundH = static_cast<int16_t>(rx);
                        rect->roundV = static_cast<int16_t>(ry);
                        layer.RecalcAndInvalidate(*h.object, true);
                        Draw(layer, true);
                    }
                    layer.trackState = 0;
                }
                return 0;
            }
            auto* e = h.object->as<docmodel::EllipseData>();
            if (!e) return 0;
            const int angle = GetLinePointAngle({(r.left + r.right) / 2, (r.top + r.bottom) / 2}, q);
            int16_t& target = layer.trackState == 2 ? e->startAngle : e->endAngle;
            if (target != angle) {
                Draw(layer, false);
                if (code == kEvRelease) layer.RecordUndoPie(*h.object);
                target = static_cast<int16_t>(angle);
                layer.RecalcAndInvalidate(*h.object, false);
                Draw(layer, true);
            }
            if (code == kEvRelease) layer.trackState = 0;
            return 0;
        }
        case kEvToolLeft:
            Leave(layer);
            return 0;
        case kEvCancel:
            layer.trackState = 0;
            layer.Notify(0x8000, {});
            return 0;
        case kEvEraseFeedback:
        case kEvEraseFeedbackDC:
            Draw(layer, false);
            return 0;
        case kEvDrawFeedback:
        case kEvDrawFeedbackDC:
            Draw(layer, true);
            return 0;
        case kEvCurrentObject:
            return reinterpret_cast<intptr_t>(h.object);
        default:
            return 0;
    }
}

void ForgetPieHandles() {
    Pie() = PieHandles{};
}

}  // namespace editing
