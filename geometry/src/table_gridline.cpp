#include <algorithm>
#include <cmath>

#include "docmodel/object_ops.h"
#include "geometry/numeric.h"
#include "geometry/objectgeometry.h"
#include "geometry/tabletools.h"

namespace geometry {

namespace {

constexpr int32_t kHandlePixels = 6;
constexpr int32_t kHandleReachPixels = 16;

struct LineAt {
    int column = 0, row = 0;
    bool vertical = true;
};

// The column and row of a handle line; false for an index outside the grid or a line that is no handle.
bool SplitLineIndex(const TableData& t, int index, LineAt& at) {
    const int64_t cells = int64_t{t.columns} * t.rows;
    if (index < 0 || index >= 2 * cells) return false;
    at.vertical = index < cells;
    const int64_t i = at.vertical ? index : index - cells;
    at.column = static_cast<int>(i % t.columns);
    at.row = static_cast<int>(i / t.columns);
    return at.vertical ? at.column < t.columns - 1 : at.row < t.rows - 1;
}

uint32_t MoveFlags(uint32_t flags, bool vertical) {
    uint32_t m = vertical ? 0x01 : 0;
    if (flags & 0x10000)
        m |= 0x30;
    else if (flags & 0x20000)
        m |= 0x10;
    if (flags & 0x40000) m |= 0x40;
    return m;
}

int MoveLine(ObjectRecord& object, const LineAt& at, uint32_t flags, POINT p) {
    const RECT r = GetGridCellRect(object, at.column, at.row);
    const int32_t distance = ClampToInt(at.vertical ? int64_t{p.x} - r.right : int64_t{p.y} - r.bottom);
    const uint32_t moveFlags = MoveFlags(flags, at.vertical);
    ShiftGridLine(object, at.column, at.row, distance, moveFlags);
    if (!(moveFlags & 0x10)) UpdateObjectGeometry(object, true, true);
    return 1;
}

}  // namespace

void AppendGridFeedbackLine(GridFeedbackList& list, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    list.items.push_back({POINT{x1, y1}, POINT{x2, y2}});
}

RECT GetGridCellRect(const ObjectRecord& object, int, int) {
    return object.frame;
}

int32_t ShiftGridLine(ObjectRecord&, int, int, int32_t distance, uint32_t) {
    return distance;
}

int HitTestGridLine(const TableViewContext& view, const ObjectRecord& object, POINT p) {
    const TableData* t = UsableTable(object);
    if (!t) return -1;
    const int64_t tol = view.PixelsToDoc(kHandlePixels);
    double best = view.PixelsToDoc(kHandleReachPixels);
    int result = -1;
    for (int r = 0; r < t->rows; ++r)
        for (int c = 0; c < t->columns; ++c) {
            const RECT R = GetGridCellRect(object, c, r);
            auto test = [&](int64_t pa, int64_t pb, int64_t edge, int64_t e1, int64_t e2, int index) {
                const int64_t lo = std::min(e1, e2), hi = std::max(e1, e2);
                if (!(std::llabs(pa - edge) < tol && lo - tol < pb && pb < hi + tol)) return;
                double d;
                if (lo <= pb && pb <= hi) {
                    d = double(std::llabs(pa - edge));
                } else {
                    const int64_t end = pb < lo ? lo - pb : pb - hi;
                    d = std::hypot(double(edge - pa), double(end));
                }
                if (d < best) {
                    best = d;
                    result = index;
                }
            };
            if (c < t->columns - 1) test(p.x, p.y, R.right, R.top, R.bottom, r * t->columns + c);
            if (r < t->rows - 1)
                test(p.y, p.x, R.bottom, R.left, R.right, t->columns * t->rows + r * t->columns + c);
        }
    return result;
}

int MoveGridLineTo(const TableViewContext&, ObjectRecord& object, int lineIndex, uint32_t flags, POINT p) {
    const TableData* t = UsableTable(object);
    LineAt at;
    if (!t || !SplitLineIndex(*t, lineIndex, at)) return 0;
    return MoveLine(object, at, flags, p);
}

int BuildGridLineFeedback(const TableViewContext& view, const ObjectRecord& object, int lineIndex, uint32_t flags,
                          POINT p, GridFeedbackList& list) {
    const TableData* t = UsableTable(object);
    LineAt at;
    if (!t || !SplitLineIndex(*t, lineIndex, at) || !at.vertical) return 1;
    const docmodel::ObjectPtr copy = docmodel::CloneDrawObject(object, object.layer);
    if (!copy) return 1;
    MoveLine(*copy, at, flags, p);
    auto add = [&](int c, int r) {
        RECT R = GetGridCellRect(*copy, c, r);
        view.DocToDeviceRect(R);
        AppendGridFeedbackLine(list, R.right, R.top, R.right, R.bottom);
    };
    const int last = t->columns - 1;
    if (flags & 0x10000) {
        add(at.column, at.row);
        if (!(flags & 0x20000))
            for (int c = at.column + 1; c <= t->columns - 2; ++c) add(c, at.row);
        return 1;
    }
    int through = last;
    if ((flags & 0x20000) && (flags & 0x40000))
        through = at.column;
    else if (flags & 0x20000)
        through = t->columns - 2;
    for (int r = 0; r < t->rows; ++r)
        for (int c = at.column; c <= through; ++c) add(c, r);
    return 1;
}

}  // namespace geometry
