// The page view's object commands: design templates and page forms, freehand strokes, rotation
// about the centre, sizes and positions, and the text and border commands of table cells.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "docmodel/context.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "geometry/curvefit.h"
#include "geometry/documentobject.h"
#include "geometry/objectgeometry.h"
#include "geometry/objectmove.h"
#include "geometry/objecttransform.h"
#include "geometry/table.h"
#include "render/context.h"
#include "render/seams.h"
#include "render/velmar_view.h"

namespace render {

using docmodel::ObjectRecord;
using geometry::PathPoint;

namespace {

constexpr int kFitBufferPoints = 2000;

// Saturates instead of wrapping, for differences taken in 64 bits: 2000000000 - (-2000000000) =
// 4000000000 comes back as 2147483647.
int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
// The object's stored keep-aspect choice.
constexpr uint16_t kKeepAspectState = 0x10;

// The text boxes of a table's selected box of cells, or of all its cells without a selection.
std::vector<ObjectRecord*> SelectedCellTexts(ObjectRecord& table) {
    std::vector<ObjectRecord*> out;
    docmodel::TableData* t = geometry::UsableTable(table);
    if (!t || table.kind != 18) return out;
    geometry::CellRange box{0, 0, t->columns - 1, t->rows - 1};
    if (geometry::CellRange selected; geometry::GetTableSelection(table, -1, selected)) box = selected;
    // The selected box is clipped to the table, so a range that reaches past it or is inverted
    // yields fewer cells or none, not an index outside the table.
    for (int r = std::max(0, box.firstRow); r <= std::min<int>(box.lastRow, t->rows - 1); ++r)
        for (int c = std::max(0, box.firstColumn); c <= std::min<int>(box.lastColumn, t->columns - 1); ++c)
            if (docmodel::TableCell* cell = geometry::CellAt(*t, c, r); cell && geometry::CellHasText(*cell))
                out.push_back(cell->content.get());
    return out;
}

}  // namespace

// The scope is picked in order: allSlides first, then a non-empty slide list, else the current
// page. The result is 0 on every path, so it does not report whether a template was loaded.
int CVelmarView::ApplyDesignTemplate(bool allSlides, const std::u16string& path, bool refresh, const int* slides,
                                     int count) {
    if (!document_ || !Render().templates.loadDesignTemplate) return 0;
    auto& load = Render().templates.loadDesignTemplate;
    const bool list = !allSlides && slides && count > 0;
    if (allSlides)
        load(*document_, path, -1);
    else if (list)
        for (int i = 0; i < count; ++i) load(*document_, path, slides[i]);
    else
        load(*document_, path, document_->GetCurrentPageIndex(true));
    if (refresh) {
        InvalidateAll(true);
        // The second argument is -2 after an all-slides or list call and -1 for the current page
        // alone; a list of one slide still sends -2.
        OnObjectsChanged(true, allSlides || list ? -2 : -1, true, true);
    }
    return 0;
}

int CVelmarView::ApplyPageForm(int form, bool refresh) {
    if (!document_ || !Render().templates.applyPageform) return 0;
    const int result = Render().templates.applyPageform(*document_, form);
    if (refresh) {
        InvalidateAll(true);
        OnObjectsChanged(true, -1, true, true);
    }
    return result;
}

// Takes device points and appends a shape to the current page, which then owns it; the returned
// pointer is borrowed, and null means nothing was appended. Non-zero low 16 bits of smooth have a
// curve fitted in device units and converted afterwards; otherwise each point becomes one vertex.
ObjectRecord* CVelmarView::CreateFreehandObject(std::span<const POINT> points, int32_t fitTolerance,
                                                int32_t fitParameter, uint32_t smooth) {
    if (!document_ || !document_->currentPage() || points.empty()) return nullptr;
    std::vector<PathPoint> path;
    if (smooth & 0xFFFF) {
        path.resize(kFitBufferPoints);
        // The fitter is bounded by the buffer it is given: a long stroke cannot write past it.
        const int n = geometry::FitCurveToStroke(points, fitTolerance, fitParameter, static_cast<int>(smooth & 0xFFFF),
                                                 path);
        if (n < 2) return nullptr;
        path.resize(static_cast<size_t>(n));
        DeviceToDocPathPoints(path);
    } else {
        std::vector<POINT> doc(points.begin(), points.end());
        DeviceToDocPoints(doc);
        for (const POINT& p : doc) path.push_back({p.x, p.y, 2});
    }
    path.front().flags |= 0x1;
    PathPoint& first = path.front();
    PathPoint& last = path.back();
    // The gap is measured in device units: ends 3 apart across and 4 down are joined, while 5 in
    // either direction leaves the stroke open. Widening keeps far-apart ends from wrapping into a
    // small gap.
    const int dx = DocToDevice(Clamp32(int64_t{last.x} - first.x)), dy = DocToDevice(Clamp32(int64_t{last.y} - first.y));
    // A single point is both first and last and would otherwise count as closed.
    if (path.size() > 1 && std::abs(dx) <= 4 && std::abs(dy) <= 4) {
        last.x = first.x;
        last.y = first.y;
        last.flags |= 0x2018;  // closed, end of subpath, end of path
    } else {
        last.flags |= 0x18;
    }
    docmodel::ObjectPtr object = docmodel::CreateDrawObject(document_->currentPage()->currentLayer);
    if (!object) return nullptr;
    object->setKind(docmodel::kShape);
    auto* data = object->as<docmodel::PathData>();
    if (!data) return nullptr;
    data->points = std::move(path);
    geometry::UpdateObjectGeometry(*object, true, true);
    ObjectRecord* raw = object.get();
    if (!document_->AppendObject(*document_->currentPage(), std::move(object))) return nullptr;
    return raw;
}

// The pivot is the middle of the bounds by integer halving: left 100 and right 301 give 100 + 201
// / 2 = 200. It is copied out before the transform, since b refers to bounds that may change with
// it.
void CVelmarView::ApplyAtCentre(ObjectRecord& object, int rotation) {
    const RECT& b = object.bounds;
    const POINT pivot{b.left + (b.right - b.left) / 2, b.top + (b.bottom - b.top) / 2};
    docmodel::ObjectTransform t;
    t.rotation = static_cast<int16_t>(rotation);
    geometry::DocumentObject adapter(object);
    geometry::SetObjectTransform(adapter, t, pivot, true, draw_);
    RecalcAndInvalidate(object, 1);
}

// The top left corner gets no delta; the right and bottom edges take the whole difference. Mode 1
// gives target sizes, any other mode gives hundredths of a percent of the present size, which
// counts both frame edges.
void CVelmarView::ResizeObject(ObjectRecord& object, const ObjectPlacement& placement) {
    const RECT old = object.frame;
    const int64_t w = int64_t{old.right} - old.left + 1, h = int64_t{old.bottom} - old.top + 1;
    // The stored choice changes only when this flag asks for it; kKeepAspect by itself governs
    // just this one resize.
    if (placement.flags & ObjectPlacement::kStoreKeepAspect) {
        if (placement.flags & ObjectPlacement::kKeepAspect)
            object.state |= kKeepAspectState;
        else
            object.state &= static_cast<uint16_t>(~kKeepAspectState);
    }
    const bool keep = (placement.flags & ObjectPlacement::kKeepAspect) != 0;
    const bool hasX = (placement.flags & ObjectPlacement::kX) != 0, hasY = (placement.flags & ObjectPlacement::kY) != 0;
    int64_t dw = 0, dh = 0;
    if (placement.mode == 1) {
        if (hasX) dw = placement.x - w;
        if (hasY) dh = placement.y - h;
        // The aspect is kept only when exactly one axis is given. With w = 200, h = 100 and a
        // target x of 301, dh is 300 / 200 * 100 - 100 = 50.
        if (hasX && !hasY && keep && w > 0) dh = static_cast<int64_t>((placement.x - 1) / double(w) * h) - h;
        if (hasY && !hasX && keep && h > 0) dw = static_cast<int64_t>((placement.y - 1) / double(h) * w) - w;
        const RECT deltas{0, 0, Clamp32(dw), Clamp32(dh)};
        if (!geometry::ResizeObjectEdges(object, deltas)) geometry::ResizeObject(object, deltas, old);
    } else {
        // 10000 stands for 100 %: with w = 200, a widthPercent of 15000 adds 200 * 5000 / 10000 =
        // 100.
        if (hasX) dw = w * (placement.widthPercent - 10000) / 10000;
        if (hasY) dh = h * (placement.heightPercent - 10000) / 10000;
        geometry::ResizeObject(object, RECT{0, 0, Clamp32(dw), Clamp32(dh)}, old);
    }
    // These steps follow the resize so that the connector, the refreshed area and the notification
    // work from the new geometry.
    RevalidateConnector(object);
    RefreshSelectionArea(object.bounds);
    OnObjectsChanged(true, -1, true, true);
}

// A non-zero mode reads x and y as the frame's new left and top; mode 0 reads dx and dy as an
// offset. From left 500 a target x of 800 gives a delta of 300, and an axis without its flag gets
// 0.
void CVelmarView::MoveObject(ObjectRecord& object, const ObjectPlacement& placement) {
    const bool hasX = (placement.flags & ObjectPlacement::kX) != 0, hasY = (placement.flags & ObjectPlacement::kY) != 0;
    POINT delta{0, 0};
    if (placement.mode != 0) {
        delta = {hasX ? Clamp32(int64_t{placement.x} - object.frame.left) : 0,
                 hasY ? Clamp32(int64_t{placement.y} - object.frame.top) : 0};
    } else {
        delta = {hasX ? placement.dx : 0, hasY ? placement.dy : 0};
    }
    geometry::OffsetObject(object, delta);
    geometry::UpdateObjectGeometry(object, true, true);
    RevalidateConnector(object);
    RefreshSelectionArea(object.bounds);
    OnObjectsChanged(true, -1, true, true);
}

void CVelmarView::ApplyToTableCells(ObjectRecord& table, const std::array<uint8_t, 40>& property) {
    const auto& apply = Render().text.applyParagraphChange;
    if (!document_ || !apply) return;
    for (ObjectRecord* box : SelectedCellTexts(table)) apply(*document_, *box, property, true);
}

void CVelmarView::SetTableCellBorders(ObjectRecord& table, const geometry::TableBorderSet& borders) {
    geometry::TableViewContext view;
    if (document_) view.environment = &document_->context().environment;
    geometry::SetTableCellBorders(view, table, borders);
}

void CVelmarView::ApplyToTextCells(ObjectRecord& object, uint16_t alignment) {
    const auto& apply = Render().text.applyParagraphChange;
    if (!document_ || !apply) return;
    // A change record of the flag word alone.
    std::array<uint8_t, 40> change{};
    change[0] = 0x02;
    // The word is stored low byte first: 0x0102 puts 0x02 here and 0x01 in the next byte.
    change[2] = static_cast<uint8_t>(alignment);
    change[3] = static_cast<uint8_t>(alignment >> 8);
    if (object.kind == 18) {
        for (ObjectRecord* box : SelectedCellTexts(object)) apply(*document_, *box, change, true);
        return;
    }
    // Outside tables only kind 15 and objects with a text layout take the change; others are
    // passed over.
    if (object.kind == 15 || object.textLayout) apply(*document_, object, change, true);
}

}  // namespace render
