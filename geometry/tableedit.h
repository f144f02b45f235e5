#pragma once
// Edits of a table's grid (rows, columns, spans, borders) and of its cells' lines and attributes.
// The page view calls these with its zoom mapping, which turns the pixel tolerances of the edits into
// document units, and with its in-place cell editing state.
#include <cstdint>
#include <functional>

#include "docmodel/fwd.h"
#include "geometry/table.h"

namespace geometry {

class CVelmarDraw;

enum TableEditFlag : uint32_t {
    TABLE_SIDE_LEFT = 0x0001,
    TABLE_SIDE_TOP = 0x0002,
    TABLE_SIDE_RIGHT = 0x0004,
    TABLE_SIDE_BOTTOM = 0x0008,
    TABLE_EDIT_SPLIT = 0x1000,
    TABLE_EDIT_COPY = 0x2000,
};

// Smallest part a split leaves, 5 mm.
inline constexpr int32_t kMinSplitPart = 3225;

// What the table edits need of the page view.
struct TableViewContext {
    // The view's zoom mapping; null maps pixels at 100 % and 96 dpi.
    const CVelmarDraw* zoom = nullptr;
    // The current table and the index of its cell under in-place text edit (-1 when none).
    ObjectRecord* currentTable = nullptr;
    int32_t editedCell = -1;
    // The object whose text is open for in-place editing, or null.
    ObjectRecord* textEditObject = nullptr;
    // The document whose text engine lays cell texts out again after a format change; null lays out nothing.
    docmodel::CVelmarDoc* document = nullptr;
    // The style that line commands give (the editor's current line).
    const docmodel::LineRecord* currentLine = nullptr;
    // The document's environment: the lines new cell edges take and the current line by default;
    // null takes the model's bare defaults.
    const docmodel::DocEnvironment* environment = nullptr;
    // Height in document units of a text box's laid-out text; unset reads its stored text box.
    std::function<int32_t(const ObjectRecord& textBox)> textHeight;
    // Lays a cell's text out again in its new frame; unset keeps the stored layout.
    std::function<void(ObjectRecord& textBox)> layOutText;

    int32_t PixelsToDoc(int32_t pixels) const;
    int32_t DocToPixels(int32_t units) const;
    void DocToDeviceRect(RECT& r) const;
    docmodel::LineRecord CurrentLine() const;
    docmodel::LineRecord DefaultLine() const;
    int32_t TextHeight(const ObjectRecord& textBox) const;
};

// The view's current table when it is one; else the object under text edit while one of its cells is
// edited; else null.
ObjectRecord* GetCurrentTable(const TableViewContext& view);
// Cells of the current table's selection box (0 without one); first receives its first cell.
int CountSelectedTableCells(const TableViewContext& view, POINT* first);
// Places a table's cell texts on its cells after it was put on a page, and lays them out again.
void LayoutTableCellTexts(const TableViewContext& view, ObjectRecord* table);

int NormaliseTable(ObjectRecord* table, bool collapse, bool expand);
int InsertTableRows(const TableViewContext& view, ObjectRecord* table, CellRange& range, POINT point, uint32_t flags);
int InsertTableColumns(const TableViewContext& view, ObjectRecord* table, CellRange& range, POINT point,
                       uint32_t flags);
int DeleteTableRows(ObjectRecord* table, const CellRange& range, uint32_t flags, bool keepHeight);
int DeleteTableColumns(ObjectRecord* table, const CellRange& range, uint32_t flags, bool keepHeight);
int MergeCellIntoUpper(TableData& t, int column, int row);
int MergeCellIntoLeft(TableData& t, int column, int row);
int MergeTableCells(ObjectRecord* table, const CellRange& range);
int SplitTableCell(const TableViewContext& view, ObjectRecord* table, int column, int row);
int GrowTableRow(const TableViewContext& view, ObjectRecord* table, int cellIndex, int32_t dx, int32_t pixels);
// Grows rows whose texts are taller than their cells; the table stays collapsed when nothing grew.
int GrowTableRowsToFitText(const TableViewContext& view, ObjectRecord* table);
int DistributeTableColumns(ObjectRecord* table, const CellRange& range);
int DistributeTableRows(ObjectRecord* table, const CellRange& range);

// Commands on the selection box of the view's current table; 0 without a table with a selection.
int InsertRowsAtSelection(const TableViewContext& view, bool below);
int InsertColumnsAtSelection(const TableViewContext& view, bool right);
int DeleteSelectedRows(const TableViewContext& view);
int DeleteSelectedColumns(const TableViewContext& view);
int MergeSelectedCells(const TableViewContext& view);
int SplitSelectedTableCell(const TableViewContext& view);

// Border mask of the border command.
enum BorderMask : uint8_t {
    BORDER_TOP = 0x01,
    BORDER_BOTTOM = 0x02,
    BORDER_LEFT = 0x04,
    BORDER_RIGHT = 0x08,
    BORDER_INNER_HORZ = 0x10,
    BORDER_INNER_VERT = 0x20,
    BORDER_DIAG_DOWN = 0x40,
    BORDER_DIAG_UP = 0x80,
};

// Equal in type, width and bytes 10..23 of the stored record.
int LineRecordsEqual(const docmodel::LineRecord& a, const docmodel::LineRecord& b);
void SetLineOrClear(bool set, docmodel::LineRecord& line, const docmodel::LineRecord& current);
// code: 0x10 / 0x20 a diagonal of the range's first cell, 2 / 8 the horizontal boundary at the range's
// first row, 1 / 4 the vertical boundary at its first column.
void ApplyLineToGridLine(const TableViewContext& view, ObjectRecord& table, const CellRange& range, int code);
int ToggleCellBorders(const TableViewContext& view, ObjectRecord& table, uint8_t mask, const CellRange& range);
int RangeBordersMatchLine(const TableViewContext& view, const ObjectRecord& table, uint8_t mask,
                          const CellRange& range);
// what bit 1: the fill to every cell's background; bit 2: the style record to every cell's text box.
int ApplyToRangeCells(ObjectRecord& table, const CellRange& range, const docmodel::FillRecord* fill,
                      const std::function<void(ObjectRecord& textBox)>& applyStyle, int what);
// The 40-byte paragraph block of a text box's own record (bytes 188..227).
using TextPropertyBlock = std::array<uint8_t, 40>;
int SetRangeTextProperties(ObjectRecord& table, const CellRange& range, const TextPropertyBlock* block);
// The fields of the 20-byte text attribute record that the mask selects (the masked style copy) go
// into the record of every cell text box, which is then laid out again with the mask as its changes;
// the number of such cells.
int ApplyTextStyleToRange(docmodel::CVelmarDoc* document, ObjectRecord& table, const CellRange& range,
                          const docmodel::TextAttribute& style, uint32_t mask);
// A set of border lines to give a box of cells: the low byte of flags says which of the lines apply
// (0x4 left, 0x1 top, 0x8 right, 0x2 bottom, 0x10 inner horizontal, 0x20 inner vertical, 0x40 down
// diagonal, 0x80 up diagonal).
struct TableBorderSet {
    uint32_t flags = 0;
    const docmodel::LineRecord* left = nullptr;
    const docmodel::LineRecord* top = nullptr;
    const docmodel::LineRecord* right = nullptr;
    const docmodel::LineRecord* bottom = nullptr;
    const docmodel::LineRecord* innerHorizontal = nullptr;
    const docmodel::LineRecord* innerVertical = nullptr;
    const docmodel::LineRecord* diagonalDown = nullptr;
    const docmodel::LineRecord* diagonalUp = nullptr;
};
// Writes the set's lines into the selection box (the whole table without one), both records of an
// edge; the diagonal flags follow whether the diagonal's line has a type. A line the set lacks is skipped.
void SetTableCellBorders(const TableViewContext& view, ObjectRecord& table, const TableBorderSet& borders);

// 1435 every cell; 1436 / 1437 the selection's whole rows / columns.
void SelectTableCellsByCommand(const TableViewContext& view, ObjectRecord& table, int command);

}  // namespace geometry
