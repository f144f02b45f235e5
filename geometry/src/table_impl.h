#pragma once
// Walks shared by the table sources.
#include <algorithm>

#include "docmodel/records.h"
#include "geometry/table.h"

namespace geometry::table_detail {

// Mirrors a usable table across its diagonal: x and y, left and top, right and bottom (records, flags
// and spans) swap places, so that a column edit runs as a row edit. Doing it twice restores the table.
void Transpose(ObjectRecord& table);

// Calls f(cell, column, row) for every cell of the range, row by row; the range is clipped to the grid.
template <class T, class F>
void ForRange(T& t, const CellRange& range, F&& f) {
    const int c0 = std::max(0, range.firstColumn), c1 = std::min(t.columns - 1, range.lastColumn);
    const int r0 = std::max(0, range.firstRow), r1 = std::min(t.rows - 1, range.lastRow);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) f(*CellAt(t, c, r), c, r);
}

}  // namespace geometry::table_detail
