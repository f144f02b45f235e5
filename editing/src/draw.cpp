// Handle lists of each object kind, the handle and crop marks, the status text and the text-state
// summary of the selection.
#include <cmath>
#include <cstdio>

#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/src/tool_support.h"
#include "geometry/connector.h"
#include "geometry/objectgeometry.h"
#include "geometry/presethandles.h"
#include "geometry/transform.h"
#include "docmodel/default_properties.h"
#include "platform/strings.h"
#include "render/painter.h"
#include "render/table_drawing.h"

using render::KPainter;

namespace editing {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr COLORREF kYellow = RGB(255, 255, 0), kGreen = RGB(0, 255, 0), kSilver = RGB(192, 192, 192),
                   kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// Handles past kMaxHandles are dropped silently. This bounds count, so the point arrays of that
// size used for conversion always have room.
void Add(HandleRecord& out, int32_t x, int32_t y, uint16_t code) {
    if (out.count >= kMaxHandles) return;
    out.points[out.count++] = {x, y, code};
}

// The point at distance `length` from p in direction `angle` (tenths of a degree, y downward).
POINT Polar(POINT p, int32_t length, double angle) {
    // With y downward, a length of 100 at angle 900 gives a quarter turn, the point 100 below p.
    const double r = angle * kPi / 1800.0;
    return {static_cast<int32_t>(std::lround(p.x + length * std::cos(r))),
            static_cast<int32_t>(std::lround(p.y + length * std::sin(r)))};
}


}  // namespace

// Fills the list in document units; callers convert it to device units before drawing. The order
// of the points matters, because DrawCropMarks tells corners from edges by index. An object whose
// kind data is absent gives an empty list in the dimension and connector cases.
int EditingLayer::BuildDrawPath(docmodel::ObjectRecord& object, HandleRecord& out) {
    out.count = 0;
    const int32_t span = view_.DeviceToDoc(16);
    switch (object.kind) {
        case docmodel::kLine: {
            // The rectangle is not normalized here: left and top are the line's start even when it
            // runs leftward or upward.
            const RECT& r = object.rect;
            Add(out, r.left, r.top, kHandleStart);
            Add(out, r.right, r.bottom, kHandleEnd);
            break;
        }
        case docmodel::kDimension: {
            const auto* d = object.as<docmodel::DimensionData>();
            if (!d) break;
            Add(out, d->start.x, d->start.y, kHandleStart);
            Add(out, d->end.x, d->end.y, kHandleEnd);
            // The sum is formed in 64 bits, since two large 32-bit coordinates could overflow
            // before the halving.
            const POINT mid{static_cast<int32_t>((int64_t{d->start.x} + d->end.x) / 2),
                            static_cast<int32_t>((int64_t{d->start.y} + d->end.y) / 2)};
            const double angle =
                std::atan2(double(d->end.y) - d->start.y, double(d->end.x) - d->start.x) * 1800.0 / kPi;
            // The two handles stand at right angles to the line, on opposite sides. For a line
            // from (0,0) to (100,0) the angle is 0, so extensions of 20 give (50,-20) and (50,20).
            const POINT a = Polar(mid, d->extensions[0], angle - 900), b = Polar(mid, d->extensions[1], angle + 900);
            Add(out, a.x, a.y, 256);
            Add(out, b.x, b.y, 512);
            break;
        }
        case docmodel::kConnector: {
            const auto* c = object.as<docmodel::ConnectorData>();
            if (!c) break;
            // The attached bit makes DrawShapeWithPainter show the end as a green circle.
            Add(out, c->start.x, c->start.y,
                static_cast<uint16_t>(kHandleConnectorStart | (c->start.object.object ? kHandleAttached : 0)));
            Add(out, c->end.x, c->end.y,
                static_cast<uint16_t>(kHandleConnectorEnd | (c->end.object.object ? kHandleAttached : 0)));
            for (int n = 0; n < 7; ++n) {
                POINT p{};
                // Stops at the first segment without a handle. The codes run from 256 for the
                // first to 1792 for the seventh, keeping the segment number in the high byte.
                if (!geometry::GetConnectorSegmentHandle(object, n, p, true)) break;
                Add(out, p.x, p.y, static_cast<uint16_t>(256 * (n + 1)));
            }
            break;
        }
        default: {
            RECT r = object.rect;
            // Works on a copy, so the handle called left is at the smaller x even for a flipped
            // rectangle, and the object itself is unchanged.
            geometry::NormalizeRect(r);
            const int32_t cx = static_cast<int32_t>((int64_t{r.left} + r.right) / 2);
            const int32_t cy = static_cast<int32_t>((int64_t{r.top} + r.bottom) / 2);
            // With this bit set the object has only the four mid-edge handles and no corners.
            if (object.state & 1) {
                Add(out, r.left, cy, kHandleLeft);
                Add(out, r.right, cy, kHandleRight);
                Add(out, cx, r.top, kHandleTop);
                Add(out, cx, r.bottom, kHandleBottom);
                break;
            }
            // Mid-edge handles appear only on a side longer than 16 device pixels. With both
            // present the order is top left, top, top right, left, right, bottom left, bottom,
            // bottom right, indexes 0 to 7; with neither, the corners take 0 to 3.
            const bool wide = int64_t{r.right} - r.left > span, high = int64_t{r.bottom} - r.top > span;
            Add(out, r.left, r.top, kHandleTopLeft);
            if (wide) Add(out, cx, r.top, kHandleTop);
            Add(out, r.right, r.top, kHandleTopRight);
            if (high) {
                Add(out, r.left, cy, kHandleLeft);
                Add(out, r.right, cy, kHandleRight);
            }
            Add(out, r.left, r.bottom, kHandleBottomLeft);
            if (wide) Add(out, cx, r.bottom, kHandleBottom);
            Add(out, r.right, r.bottom, kHandleBottomRight);
            if (const auto* p = object.as<docmodel::PresetData>(); p && object.kind == docmodel::kPreset) {
                const geometry::PresetShapeRecord record = detail::PresetRecordOf(object, *p);
                std::array<POINT, 3> adjust{};
                const int n = geometry::GetPresetShapeHandles(&record, adjust);
                // Adjustment handles follow the box handles, with codes 0x8100, 0x8200 and 0x8300.
                for (int i = 0; i < n && i < 3; ++i)
                    Add(out, adjust[static_cast<size_t>(i)].x, adjust[static_cast<size_t>(i)].y,
                        static_cast<uint16_t>((0x80 + i + 1) * 256));
            }
            break;
        }
    }
    // The handles are computed for the untransformed rectangle and then moved about its centre
    // like the object. Codes stay as they were, so a handle keeps its role wherever it lands.
    if (object.transform && geometry::HasTransform(*object.transform) && out.count > 0) {
        RECT r = object.rect;
        geometry::NormalizeRect(r);
        const POINT centre{static_cast<int32_t>((int64_t{r.left} + r.right) / 2),
                           static_cast<int32_t>((int64_t{r.top} + r.bottom) / 2)};
        std::array<POINT, kMaxHandles> pts{};
        for (int i = 0; i < out.count; ++i) pts[static_cast<size_t>(i)] = {out.points[i].x, out.points[i].y};
        geometry::ApplyTransformToPoints({pts.data(), out.count}, &*object.transform, centre);
        for (int i = 0; i < out.count; ++i) {
            out.points[i].x = pts[static_cast<size_t>(i)].x;
            out.points[i].y = pts[static_cast<size_t>(i)].y;
        }
    }
    return out.count;
}

void EditingLayer::DrawSelection(KPainter& painter) {
    if (selCount_ == 0) return;
    ComputeSelectionFrame();
    DrawHandles(painter, true);
    ShowSelectionStatus(selCount_);
}

void EditingLayer::DrawHandles(KPainter& painter, bool rebuild) {
    painter.PushPen(0, 1, kBlack, 0);
    // Frame handles replace the handles of the single objects, and this early exit must pop the
    // pen as well.
    if (frameHandles) {
        for (int i = 0; i < frameHandleCount && i < 8; ++i) {
            const POINT p = frameHandlePoints[static_cast<size_t>(i)];
            painter.Rectangle(p.x - 3, p.y - 3, p.x + 4, p.y + 4);
        }
        painter.PopPen();
        return;
    }
    // Leaves selHandles_ in device units. Without a rebuild the points of the last one are drawn
    // again, so they must still fit the current view.
    if (rebuild)
        for (int i = 0; i < selCount_; ++i) {
            HandleRecord& h = selHandles_[static_cast<size_t>(i)];
            BuildDrawPath(*selItems_[static_cast<size_t>(i)], h);
            std::array<POINT, kMaxHandles> pts{};
            // The points are copied out because the conversion takes plain points, while the
            // record keeps a code beside each.
            for (int k = 0; k < h.count; ++k) pts[static_cast<size_t>(k)] = {h.points[k].x, h.points[k].y};
            view_.DocToDevicePoints({pts.data(), h.count});
            for (int k = 0; k < h.count; ++k) {
                h.points[k].x = pts[static_cast<size_t>(k)].x;
                h.points[k].y = pts[static_cast<size_t>(k)].y;
            }
        }
    const bool cropMode = tools().toolMode == kModeCrop;
    const docmodel::ObjectRecord* group = nullptr;
    for (int i = 0; i < selCount_; ++i) {
        docmodel::ObjectRecord* o = selItems_[static_cast<size_t>(i)];
        // Membership is tested against the latest group met so far, so a member is marked only if
        // it comes after its group in the selection.
        const bool member = group && docmodel::IsGroupMember(group, o);
        if (o->kind == docmodel::kTable) DrawEditedTableHandles(painter, *o);
        const HandleRecord& h = selHandles_[static_cast<size_t>(i)];
        DrawShapeWithPainter(painter, i, h.count, h.points.data(), member, cropMode && o->kind == docmodel::kPicture);
        if (docmodel::IsGroupObject(o)) group = o;
    }
    painter.PopPen();
}

void EditingLayer::DrawEditedTableHandles(KPainter& painter, docmodel::ObjectRecord& table) {
    if (table.kind != docmodel::kTable) return;
    if (IsEditingText()) {
        // While a cell is edited only its own table, with the cell's text box made, gets the marks.
        const auto* t = table.as<docmodel::TableData>();
        // The cell index is checked for both ends of its range before it is used.
        if (textEditObject_ != &table || !t || editCell < 0 || static_cast<size_t>(editCell) >= t->cells.size() ||
            !t->cells[static_cast<size_t>(editCell)].content)
            return;
    }
    render::DrawTableHandles(painter, view_.draw(), table, view_.Render());
}

// Draws handles through a local record, leaving the stored handles of the selection alone. It
// pushes no pen, unlike DrawHandles, so outlines take the pen the caller has set.
void EditingLayer::DrawObjectMarks(KPainter& painter, docmodel::ObjectRecord& object) {
    HandleRecord h;
    BuildDrawPath(object, h);
    std::array<POINT, kMaxHandles> pts{};
    for (int k = 0; k < h.count; ++k) pts[static_cast<size_t>(k)] = {h.points[k].x, h.points[k].y};
    view_.DocToDevicePoints({pts.data(), h.count});
    for (int k = 0; k < h.count; ++k) h.points[k].x = pts[static_cast<size_t>(k)].x, h.points[k].y = pts[static_cast<size_t>(k)].y;
    DrawShapeWithPainter(painter, 0, h.count, h.points.data(), false, false);
}

// Points must be in device units, because the marks have fixed sizes around them.
void EditingLayer::DrawShapeWithPainter(KPainter& painter, int, int count, const HandlePoint* points,
                                        bool groupMember, bool cropMarks) {
    bool pushed = false;
    COLORREF current = 0;
    for (int i = 0; i < count; ++i) {
        const HandlePoint& h = points[i];
        // The order of tests settles overlaps: an adjustment handle is yellow even in a group, and
        // an attached end is green before it is silver.
        const COLORREF colour = (h.code & kHandleAdjustMask) ? kYellow
                                : (h.code & kHandleAttached) ? kGreen
                                : groupMember                ? kSilver
                                                             : kWhite;
        // At most one brush is pushed at a time, and it is changed only when the colour does. The
        // flag is needed because current starts at 0, which is itself a colour.
        if (!pushed || colour != current) {
            if (pushed) painter.PopBrush();
            painter.PushSolidBrush(colour, 0);
            pushed = true;
            current = colour;
        }
        if (h.code & kHandleAdjustMask) {
            const POINT diamond[4] = {{h.x, h.y - 4}, {h.x + 4, h.y}, {h.x, h.y + 4}, {h.x - 4, h.y}};
            painter.Polygon(diamond, 4);
        } else if (h.code & kHandleAttached) {
            painter.Ellipse(h.x - 3, h.y - 3, h.x + 4, h.y + 4);
        } else if (cropMarks) {
            DrawCropMarks(painter, i, count, points, h.x, h.y);
        } else {
            painter.Rectangle(h.x - 3, h.y - 3, h.x + 4, h.y + 4);
            if (groupMember) {
                painter.DrawLine(h.x + 2, h.y - 2, h.x - 2, h.y + 2);
                painter.DrawLine(h.x - 2, h.y - 2, h.x + 2, h.y + 2);
            }
        }
    }
    if (pushed) painter.PopBrush();
}

void EditingLayer::DrawCropMarks(KPainter& painter, int index, int count, const HandlePoint* points, int32_t x,
                                 int32_t y) {
    // The count is tested first, so points[5] is read only when it exists. With their white rims,
    // a corner mark, a middle mark and the other corner take 18, 17 and 16 pixels, 51 in all; an
    // edge of 51 or less therefore leaves out the middle marks.
    const bool cornersOnly = count < 8 || std::abs(points[2].x - points[0].x) <= 51 ||
                             std::abs(points[5].y - points[0].y) <= 51;
    if (cornersOnly) {
        // In this case only the first and last handles draw, as top left and bottom right. With
        // four handles, index 3 is taken as 7 and indexes 1 and 2 draw nothing.
        if (index == 0)
            index = 0;
        else if (index == count - 1)
            index = 7;
        else
            return;
    }
    struct Bar {
        int32_t l, t, r, b;
    };
    Bar bars[2]{};
    int n = 0;
    switch (index) {
        // A corner is two bars, 15 long and 3 thick, meeting at the corner. For a point at
        // (100,100) they cover 102 to 117 by 102 to 105, and 102 to 105 by 102 to 117.
        case 0: bars[n++] = {x + 2, y + 2, x + 17, y + 5}, bars[n++] = {x + 2, y + 2, x + 5, y + 17}; break;
        case 1: bars[n++] = {x - 7, y + 2, x + 8, y + 5}; break;
        case 2: bars[n++] = {x - 15, y + 2, x, y + 5}, bars[n++] = {x, y + 2, x + 3, y + 17}; break;
        case 3: bars[n++] = {x + 2, y - 7, x + 5, y + 8}; break;
        case 4: bars[n++] = {x, y - 7, x + 3, y + 8}; break;
        case 5: bars[n++] = {x + 2, y, x + 17, y + 3}, bars[n++] = {x + 2, y - 15, x + 5, y}; break;
        case 6: bars[n++] = {x - 7, y, x + 8, y + 3}; break;
        case 7: bars[n++] = {x - 15, y, x, y + 3}, bars[n++] = {x, y - 12, x + 3, y + 3}; break;
        default: return;
    }
    // Both white rims are filled before either black bar; otherwise the rim of the second bar
    // would cut into the first where they meet.
    for (int i = 0; i < n; ++i) {
        const RECT outer{bars[i].l - 1, bars[i].t - 1, bars[i].r + 1, bars[i].b + 1};
        painter.FillSolidRect(&outer, kWhite, 0);
    }
    for (int i = 0; i < n; ++i) {
        const RECT bar{bars[i].l, bars[i].t, bars[i].r, bars[i].b};
        painter.FillSolidRect(&bar, kBlack, 0);
    }
}

void EditingLayer::ShowSelectionStatus(int count) {
    EditingHost::Note note;
    if (count == 1 && selItems_[0]) {
        note.title = u"1개의 ";
        note.title += docmodel::KindDisplayName(selItems_[0]->kind);
        note.title += u" ";
        note.title += platform::LoadString(6093);
    } else {
        // The number is written as narrow digits and widened one by one, which works because they
        // are plain ASCII. A count of 3 puts "3 " before the loaded text; 16 bytes hold any int
        // with its sign, the space and the terminator.
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d ", count);
        for (const char* c = digits; *c; ++c) note.title += static_cast<char16_t>(*c);
        note.title += platform::LoadString(6094);
    }
    Notify(6, note);
}

}  // namespace editing
