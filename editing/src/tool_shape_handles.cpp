// The shape-handle tool on pies: the start and end angles are dragged by their handles on the
// ellipse. An ellipse entered becomes a full pie, and turns back into the ellipse when it is left
// still full.
#include <cmath>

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
    std::array<POINT, 2> drawn{};
    int drawnCount = 0;
};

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
        const auto* e = h.object->as<docmodel::EllipseData>();
        if (!e) return;
        RECT r = h.object->rect;
        geometry::NormalizeRect(r);
        h.drawn[0] = ToDevice(layer, EllipsePoint(r, e->startAngle));
        h.drawn[1] = ToDevice(layer, EllipsePoint(r, e->endAngle));
        h.drawnCount = (e->startAngle - e->endAngle) % 3600 == 0 ? 1 : 2;
    }
    FeedbackDC dc(layer.view());
    for (int i = 0; dc && i < h.drawnCount; ++i) DrawXorHandle(*dc.get(), h.drawn[i].x, h.drawn[i].y);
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
            if (!o || (o->kind != docmodel::kEllipse && o->kind != docmodel::kPie)) return 0;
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
            for (int i = 0; i < h.drawnCount; ++i)
                if (std::abs(h.drawn[i].x - p.x) <= 4 && std::abs(h.drawn[i].y - p.y) <= 4) layer.trackState = i + 2;
            return 0;
        }
        case kEvMove:
        case kEvRelease: {
            if (!h.object || layer.trackState < 2) {
                if (code == kEvRelease) layer.trackState = 0;
                return 0;
            }
            auto* e = h.object->as<docmodel::EllipseData>();
            if (!e) return 0;
            RECT r = h.object->rect;
            geometry::NormalizeRect(r);
            POINT q = ToDoc(layer, p);
            if (geometry::HasTransform(geometry::Get(h.object->transform)))
                geometry::UndoTransformOnPoints({&q, 1}, geometry::Get(h.object->transform), geometry::GetObjectCenter(*h.object));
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
