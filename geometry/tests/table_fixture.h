#pragma once
// The table the table tests share: 3 x 3 cells of 3000 x 2000 units in a frame at (1000, 2000), a
// 2 x 2 span at the top left (expanded), every grid line drawn once with a 10-unit solid line, and
// text boxes in the span's anchor and in the bottom-right cell.
#include <memory>

#include "docmodel/records.h"
#include "geometry/table.h"

namespace geometry::table_fixture {

inline constexpr int32_t kW = 3000, kH = 2000, kLeft = 1000, kTop = 2000;

inline docmodel::LineRecord Solid(int32_t width) {
    docmodel::LineRecord l;
    l.style = 1;
    l.width = width;
    return l;
}

inline docmodel::ObjectPtr TextBox() {
    auto box = std::make_unique<docmodel::ObjectRecord>();
    box->setKind(15);
    return box;
}

inline docmodel::ObjectPtr Grid(int columns, int rows) {
    auto obj = std::make_unique<docmodel::ObjectRecord>();
    obj->setKind(18);
    obj->rect = {kLeft, kTop, kLeft + columns * kW, kTop + rows * kH};
    auto& t = *obj->as<TableData>();
    t.columns = static_cast<int16_t>(columns);
    t.rows = static_cast<int16_t>(rows);
    t.cells.resize(static_cast<size_t>(columns * rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            TableCell& cell = *CellAt(t, c, r);
            cell.rect = {c * kW, r * kH, (c + 1) * kW, (r + 1) * kH};
            cell.lines.fill(Solid(10));
            cell.flags = TC_LEFT_LINE | TC_TOP_LINE;
            if (c == columns - 1) cell.flags |= TC_RIGHT_LINE;
            if (r == rows - 1) cell.flags |= TC_BOTTOM_LINE;
        }
    return obj;
}

inline docmodel::ObjectPtr Build() {
    auto obj = Grid(3, 3);
    auto& t = *obj->as<TableData>();
    CellAt(t, 1, 0)->flags |= TC_MERGED_LEFT;
    CellAt(t, 0, 1)->flags |= TC_MERGED_UP;
    CellAt(t, 1, 1)->flags |= TC_MERGED_LEFT | TC_MERGED_UP;
    CellAt(t, 0, 0)->content = TextBox();
    CellAt(t, 2, 2)->content = TextBox();
    SetTableSpanGeometry(*obj, false, true);
    return obj;
}

inline TableData& Data(docmodel::ObjectRecord& obj) {
    return *obj.as<TableData>();
}

inline TableCell& Cell(docmodel::ObjectRecord& obj, int column, int row) {
    return *CellAt(Data(obj), column, row);
}

// An absolute point at (x, y) relative to the frame.
inline POINT At(int32_t x, int32_t y) {
    return {kLeft + x, kTop + y};
}

}  // namespace geometry::table_fixture
