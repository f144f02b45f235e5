#include <algorithm>
#include <cstdlib>

#include "docmodel/environment.h"
#include "geometry/numeric.h"
#include "geometry/objectgeometry.h"
#include "geometry/tabletool.h"
#include "geometry/velmardraw.h"
#include "platform/services.h"

namespace geometry {

namespace {

constexpr int32_t kNearPixels = 4;

bool Inside(const RECT& r, POINT p) {
    return r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom;
}

// A table that the drawing tool made carries 1 at record offset 100, which nothing reads.
void SetCreatedMark(ObjectRecord& table) {
    constexpr size_t kCreatedPlace = 100 - 80;
    table.areaPlain[kCreatedPlace] = 1;
    for (size_t i = 1; i < 4; ++i) table.areaPlain[kCreatedPlace + i] = 0;
}

void ShowMessage(uint32_t id) {
    platform::Services::Current().Messages().ShowString(id);
}

// A drawn table's edge lines all get the current line style.
void GiveLine(ObjectRecord& table, const docmodel::LineRecord& line) {
    for (TableCell& cell : UsableTable(table)->cells)
        for (int k = kLeftLine; k <= kBottomLine; ++k) cell.lines[static_cast<size_t>(k)] = line;
}

}  // namespace

POINT TableTool::ToDoc(POINT device) const {
    if (view_.zoom) {
        POINT p[1] = {device};
        view_.zoom->DeviceToDocPoints(p);
        return p[0];
    }
    return {view_.PixelsToDoc(device.x), view_.PixelsToDoc(device.y)};
}

void TableTool::ShowFeedback(POINT from, POINT to) {
    HideFeedback();
    layer_.XorFeedbackLine(from, to);
    feedbackShown_ = true;
    feedbackFrom_ = from;
    feedbackTo_ = to;
}

void TableTool::HideFeedback() {
    if (feedbackShown_) layer_.XorFeedbackLine(feedbackFrom_, feedbackTo_);
    feedbackShown_ = false;
}

void TableTool::ClearSelection(ObjectRecord& table) {
    if (const TableData* t = UsableTable(table))
        MaskTableRangeFlags(table, {0, 0, t->columns - 1, t->rows - 1}, static_cast<uint16_t>(~TC_SELECTED));
}

void TableTool::SelectOnly(ObjectRecord& table, const CellRange& range) {
    ClearSelection(table);
    SetTableRangeFlags(table, range, TC_SELECTED);
    range_ = range;
    layer_.Invalidate(table);
}

void TableTool::FinishEdit(ObjectRecord& table) {
    ClearSelection(table);
    NormaliseTable(&table, false, true);
    UpdateObjectGeometry(table, true, true);
    layer_.Invalidate(table);
    pressed_ = false;
    tracking_ = 0;
    dragMode_ = 0;
    range_ = {-1, -1, -1, -1};
}

void TableTool::StartBand(POINT p) {
    ShowBand(false);
    tracking_ = 1;
    bandStart_ = bandEnd_ = p;
    layer_.SetTrackRect(bandStart_, bandEnd_);
}

void TableTool::MoveBand(POINT p) {
    ShowBand(false);
    bandEnd_ = p;
    layer_.SetTrackRect(bandStart_, bandEnd_);
    ShowBand(true);
}

void TableTool::ShowBand(bool show, platform::DeviceContext* dc) {
    if (show == bandShown_) return;
    layer_.ShowTrackFeedback(show, dc);
    bandShown_ = show;
}

int TableTool::BandEvent(int event, POINT p, const TableToolArgs& args) {
    switch (event) {
        case kEventHideBand:
        case kEventShowBand:
            ShowBand(event == kEventShowBand);
            return 1;
        case kEventHideBandOn:
        case kEventShowBandOn:
            ShowBand(event == kEventShowBandOn, args.dc);
            return 1;
        case kEventMoveBandAnchor:
            if (tracking_ != 1) return 1;
            // The band is drawn again from its new fixed corner.
            {
                const bool shown = bandShown_;
                ShowBand(false);
                bandStart_ = p;
                layer_.SetTrackRect(bandStart_, bandEnd_);
                ShowBand(shown);
            }
            return 1;
        case kEventTrackPoint:
            bandEnd_ = p;
            return 1;
        default:
            return 0;
    }
}

void TableTool::Cancel() {
    HideFeedback();
    if (bandShown_) {
        ShowBand(false);
    } else if (ObjectRecord* table = view_.currentTable) {
        ClearSelection(*table);
        layer_.Invalidate(*table);
    }
    view_.currentTable = nullptr;
    active_ = false;
    pressed_ = false;
    tracking_ = 0;
    dragMode_ = 0;
}

void TableTool::Press(uint32_t, POINT p) {
    const int sub = layer_.SubType();
    ObjectRecord* table = view_.currentTable;
    if (table && !Inside(table->rect, p)) {
        layer_.Invalidate(*table);
        table = nullptr;
    }
    if (!table && (sub == 1 || sub == 2)) table = layer_.FindTableAt(p);
    view_.currentTable = table;
    if (!table || (sub != 1 && sub != 2 && !Inside(table->rect, p))) {
        // A new table is drawn from here (the eraser draws none).
        if (sub == 2)
            tracking_ = 0;
        else
            StartBand(p);
        return;
    }
    if (sub != 1 && sub != 2) {
        BeginDrag(p);
        return;
    }
    if (FindNearestTableCell(*table, p, view_.PixelsToDoc(kNearPixels)).x < 0) return;
    press_ = last_ = p;
    NormaliseTable(table, true, false);
    HideFeedback();
    ClearSelection(*table);
    NormaliseTable(table, false, true);
    pressed_ = true;
    tracking_ = 96;
    dragMode_ = kDragCells;
    stroke_ = 0;
    range_ = {-1, -1, -1, -1};
    if (sub != 2) return;
    CellRange picked;
    eraser_ = PickEraserLine(view_, *table, press_, picked);
    if (!eraser_) return;
    SelectOnly(*table, picked);
    const RECT r = GetCellRangeRect(*table, picked);
    if (eraser_ == 1) ShowFeedback({r.left, r.top}, {r.left, r.bottom});
    if (eraser_ == 2) ShowFeedback({r.left, r.top}, {r.right, r.top});
    if (eraser_ == 0x10) ShowFeedback({r.left, r.top}, {r.right, r.bottom});
    if (eraser_ == 0x20) ShowFeedback({r.left, r.bottom}, {r.right, r.top});
}

void TableTool::Move(uint32_t flags, POINT p) {
    ObjectRecord* table = view_.currentTable;
    if (!table || !pressed_) return;
    const int sub = layer_.SubType();
    if (sub != 1 && sub != 2) {
        TrackDrag(flags, p);
        return;
    }
    last_ = p;
    CellRange range;
    if (sub == 1) {
        GetTableCellRange(*table, press_, p, range, false);
        POINT b = press_, c = p;
        const int code = ClassifyPenStroke(*table, b, c);
        if (range == range_ && code == stroke_) return;
        stroke_ = code;
        SelectOnly(*table, range);
        CellRange block;
        GetTableCellRange(*table, press_, press_, block, true);
        const RECT r = GetCellRangeRect(*table, range);
        const RECT k = GetCellRangeRect(*table, block);
        if (code == kStrokeVerticalLeft || code == kStrokeVerticalRight)
            ShowFeedback({press_.x, r.top}, {press_.x, r.bottom});
        else if (code == kStrokeHorizontalLow || code == kStrokeHorizontalHigh)
            ShowFeedback({r.left, press_.y}, {r.right, press_.y});
        else if (code == kStrokeDiagDown)
            ShowFeedback({k.left, k.top}, {k.right, k.bottom});
        else if (code == kStrokeDiagUp)
            ShowFeedback({k.left, k.bottom}, {k.right, k.top});
        else
            HideFeedback();
        return;
    }
    if (eraser_ != 1 && eraser_ != 2) return;
    const POINT q = eraser_ == 1 ? POINT{press_.x, p.y} : POINT{p.x, press_.y};
    // The press lies on the picked line, which a lookup gives to the cells after it.
    GetTableCellRange(*table, press_, q, range, true);
    if (range == range_) return;
    SelectOnly(*table, range);
    const RECT r = GetCellRangeRect(*table, range);
    if (eraser_ == 1)
        ShowFeedback({r.left, r.top}, {r.left, r.bottom});
    else
        ShowFeedback({r.left, r.top}, {r.right, r.top});
}

ObjectRecord* TableTool::NewTableFromBand(POINT end, int columns, int rows, uint16_t style) {
    RECT r;
    if (!TableRectFromBand(bandStart_, end, r)) return nullptr;
    ObjectRecord* table = layer_.AddTable(r, columns, rows, style);
    if (!table || !UsableTable(*table)) {
        ShowMessage(kMessageCannotAddObject);
        return nullptr;
    }
    GiveLine(*table, view_.CurrentLine());
    ScaleTableCells(*table);
    UpdateObjectGeometry(*table, true, true);
    layer_.Invalidate(*table);
    return table;
}

void TableTool::Release(uint32_t flags, POINT p) {
    if (tracking_ == 1) {
        ShowBand(false);
        tracking_ = 0;
        if (ObjectRecord* table = NewTableFromBand(p, 1, 1, 0)) {
            layer_.RecordUndo(*table);
            view_.currentTable = table;
            active_ = true;
            layer_.SelectOnly(*table);
        }
        return;
    }
    ObjectRecord* table = view_.currentTable;
    if (!table || !pressed_) return;
    const int sub = layer_.SubType();
    if (sub != 1 && sub != 2) {
        EndDrag(p);
        return;
    }
    HideFeedback();
    CellRange box;
    const bool selected = GetTableSelection(*table, -1, box);
    if (!selected) {
        const POINT cell = GetTableCellAt(*table, press_);
        const TableData* t = UsableTable(*table);
        pressed_ = false;
        tracking_ = 0;
        if (t && cell.x >= 0) layer_.OpenCellTextEdit(*table, cell.y * t->columns + cell.x);
        return;
    }
    layer_.RecordUndo(*table);
    NormaliseTable(table, true, false);
    if (sub == 2) {
        EraseTableLine(*table, box, eraser_);
        FinishEdit(*table);
        return;
    }
    POINT at = press_;
    if (flags & 0x1) {  // the event asks for snapping
        POINT snapped = at;
        if (layer_.SnapToGrid(snapped)) {
            const RECT cell = GetCellRangeRect(*table, box);
            if ((stroke_ == kStrokeVerticalLeft || stroke_ == kStrokeVerticalRight) && cell.left < snapped.x &&
                snapped.x < cell.right)
                at.x = snapped.x;
            if ((stroke_ == kStrokeHorizontalLow || stroke_ == kStrokeHorizontalHigh) && cell.top < snapped.y &&
                snapped.y < cell.bottom)
                at.y = snapped.y;
        }
    }
    POINT end = last_;
    if (stroke_ && MatchGridLine(view_, *table, at, end, stroke_, box)) {
        ApplyLineToGridLine(view_, *table, box, stroke_);
    } else if (stroke_) {
        TableData& t = *UsableTable(*table);
        for (TableCell& cell : t.cells) cell.flags &= static_cast<uint16_t>(~TC_MARKED);
        CellRange split;
        if (stroke_ == kStrokeVerticalRight || stroke_ == kStrokeVerticalLeft) {
            for (int r = std::max(0, box.firstRow); r <= box.lastRow && r < t.rows; ++r) CellAt(t, 0, r)->flags |= TC_MARKED;
            InsertTableColumns(view_, table, split, at,
                               TABLE_EDIT_SPLIT | (stroke_ == kStrokeVerticalRight ? TABLE_SIDE_RIGHT : TABLE_SIDE_LEFT));
        } else if (stroke_ == kStrokeHorizontalLow || stroke_ == kStrokeHorizontalHigh) {
            for (int c = std::max(0, box.firstColumn); c <= box.lastColumn && c < t.columns; ++c)
                CellAt(t, c, 0)->flags |= TC_MARKED;
            InsertTableRows(view_, table, split, at,
                            TABLE_EDIT_SPLIT | (stroke_ == kStrokeHorizontalLow ? TABLE_SIDE_BOTTOM : TABLE_SIDE_TOP));
        }
    }
    FinishEdit(*table);
}

void TableTool::BeginDrag(POINT p, bool checkBorders) {
    ObjectRecord& table = *view_.currentTable;
    anchor_ = {-1, -1};
    press_ = last_ = p;
    NormaliseTable(&table, true, false);
    HideFeedback();
    CellRange block;
    GetTableCellRange(table, p, p, block, true);
    int32_t d = 0;
    pressed_ = true;
    tracking_ = 96;
    if (checkBorders && HorizontalBorderNear(view_, table, block, p, d) > 0) {
        dragMode_ = kDragRowPicked;
        borderOffset_ = {0, d};
    } else if (checkBorders && VerticalBorderNear(view_, table, block, p, d) > 0) {
        dragMode_ = kDragColumnPicked;
        borderOffset_ = {d, 0};
    } else {
        dragMode_ = kDragCells;
        anchor_ = {block.firstColumn, block.firstRow};
        SelectOnly(table, block);
    }
}

void TableTool::TrackDrag(uint32_t flags, POINT p) {
    ObjectRecord& table = *view_.currentTable;
    if (dragMode_ == kDragCells) {
        const RECT& f = table.rect;
        const POINT held{std::min(p.x, f.right - 2), std::min(p.y, f.bottom - 2)};
        CellRange range;
        GetTableCellRange(table, press_, held, range, true);
        if (!(range == range_)) SelectOnly(table, range);
        return;
    }
    // The border follows the grid on the axis it moves along.
    POINT snapped = p;
    if (layer_.SnapToGrid(snapped)) {
        if (dragMode_ & (kDragColumnPicked | kDragColumnMoved)) p.x = snapped.x;
        if (dragMode_ & (kDragRowPicked | kDragRowMoved)) p.y = snapped.y;
    }
    const uint32_t mode = (dragMode_ & ~kDragWithinSpan) | (flags & kDragWithinSpan);
    TableBorderDrag drag;
    const POINT border{press_.x + borderOffset_.x, press_.y + borderOffset_.y};
    GetTableBorderDrag(table, border, mode, drag);
    RECT limits;
    if (!GetTableBorderDragLimits(table, drag, mode, limits) || !Inside(limits, p)) return;
    const bool firstMove = dragMode_ & (kDragColumnPicked | kDragRowPicked);
    if (firstMove && (flags & kDragWithinSpan)) {
        // Moving within the span needs the cell across the border to cover exactly the block's rows
        // (columns).
        const bool columns = dragMode_ & kDragColumnPicked;
        const CellRange& b = drag.block;
        const int c = columns ? b.firstColumn - 1 : b.firstColumn, r = columns ? b.firstRow : b.firstRow - 1;
        const bool same = columns ? GetSpanFirstRow(table, c, r) == b.firstRow && GetSpanLastRow(table, c, r) == b.lastRow
                                  : GetSpanFirstColumn(table, c, r) == b.firstColumn &&
                                        GetSpanLastColumn(table, c, r) == b.lastColumn;
        if (c < 0 || r < 0 || !same) return;
    }
    last_ = p;
    // What the drag shows is left to the editing layer's own feedback.
    if (dragMode_ & kDragColumnPicked) dragMode_ = (dragMode_ & ~kDragColumnPicked) | kDragColumnMoved;
    if (dragMode_ & kDragRowPicked) dragMode_ = (dragMode_ & ~kDragRowPicked) | kDragRowMoved;
    dragMode_ = (dragMode_ & ~kDragWithinSpan) | (flags & kDragWithinSpan);
}

int TableTool::EndDrag(POINT p) {
    ObjectRecord& table = *view_.currentTable;
    if (dragMode_ == kDragCells) {
        NormaliseTable(&table, false, true);
        CellRange box;
        const bool one = GetTableSelection(table, -1, box) && box.firstColumn == box.lastColumn &&
                         box.firstRow == box.lastRow && box.firstColumn == anchor_.x && box.firstRow == anchor_.y;
        pressed_ = false;
        tracking_ = 0;
        dragMode_ = 0;
        return one ? 1 : 0;
    }
    const bool moved = dragMode_ & (kDragColumnMoved | kDragRowMoved);
    if (!moved) {
        FinishEdit(table);
        return 0;
    }
    layer_.RecordUndo(table);
    const POINT border{press_.x + borderOffset_.x, press_.y + borderOffset_.y};
    TableBorderDrag drag;
    GetTableBorderDrag(table, border, dragMode_, drag);
    RECT limits;
    POINT to = p;
    layer_.SnapToGrid(to);
    if (GetTableBorderDragLimits(table, drag, dragMode_, limits)) {
        to.x = std::clamp(to.x, limits.left, limits.right);
        to.y = std::clamp(to.y, limits.top, limits.bottom);
    }
    if (dragMode_ & kDragColumnMoved)
        MoveTableColumnBorder(view_, table, border, {to.x, border.y}, dragMode_);
    else
        MoveTableRowBorder(view_, table, border, {border.x, to.y}, dragMode_);
    GrowTableRowsToFitText(view_, &table);
    FinishEdit(table);
    return 0;
}

void TableTool::SelectTableCells(ObjectRecord& table, POINT /*devicePoint*/, POINT devicePoint2, bool keepIfInside,
                                 bool checkBorders) {
    if (!UsableTable(table)) return;
    view_.currentTable = &table;
    const POINT p = ToDoc(devicePoint2);
    CellRange block, box;
    GetTableCellRange(table, p, p, block, true);
    const bool inside = keepIfInside && GetTableSelection(table, -1, box) && block.firstColumn >= box.firstColumn &&
                        block.lastColumn <= box.lastColumn && block.firstRow >= box.firstRow &&
                        block.lastRow <= box.lastRow;
    if (!inside) {
        BeginDrag(p, checkBorders);
        return;
    }
    // A right press in the selection keeps it for what the press brings up.
    NormaliseTable(&table, true, false);
    press_ = last_ = p;
    anchor_ = {block.firstColumn, block.firstRow};
    pressed_ = true;
    tracking_ = 96;
    dragMode_ = kDragCells;
    range_ = box;
}

int TableTool::BeginTableCellSelection(POINT devicePoint, int cellIndex) {
    ObjectRecord* table = layer_.SelectedTable();
    const TableData* t = table ? UsableTable(*table) : nullptr;
    if (!t) return 0;
    view_.currentTable = table;
    POINT p = ToDoc(devicePoint);
    if (cellIndex >= 0 && cellIndex < t->columns * t->rows) {
        // The range starts from the middle of that cell.
        const int c = cellIndex % t->columns, r = cellIndex / t->columns;
        const RECT cell = GetCellRangeRect(*table, {c, r, c, r});
        p = {cell.left + (cell.right - cell.left) / 2, cell.top + (cell.bottom - cell.top) / 2};
    }
    BeginDrag(p, false);
    tracking_ = 97;
    return 1;
}

void TableTool::TrackTableBorderDrag(uint32_t flags, POINT devicePoint) {
    if (!view_.currentTable || !dragging()) return;
    TrackDrag(flags, ToDoc(devicePoint));
}

int TableTool::EndTableBorderDrag(uint32_t, POINT devicePoint) {
    if (!view_.currentTable || !dragging()) return 0;
    return EndDrag(ToDoc(devicePoint));
}

int TableTool::Command(int event, uint32_t flags, POINT p, const TableToolArgs& args) {
    ObjectRecord* table = view_.currentTable;
    if (event == kEventAttributes) {
        // The editing layer applies the record to its selection; undo and redraw only when asked.
        const bool record = flags != 0 && table;
        if (record) layer_.RecordUndo(*table);
        const int changed = layer_.ApplyAttributeToSelection(args.attributes);
        if (record) layer_.Invalidate(*table);
        return changed;
    }
    static constexpr int kCellCommands[] = {
        kEventDeleteTexts, kEventTextStyle, kEventFill, kEventRecordTable, kEventTextProperties,
        kEventObjectStyle, kEventInsertRows, kEventInsertColumns, kEventDeleteRows, kEventDeleteColumns,
        kEventMerge, kEventSplit, kEventDistributeColumns, kEventDistributeRows, kEventBorders};
    if (std::find(std::begin(kCellCommands), std::end(kCellCommands), event) == std::end(kCellCommands)) return 0;
    CellRange box;
    const bool has = table && table->kind == 18 && GetTableSelection(*table, view_.editedCell, box);
    if (!has) {
        if (event == kEventFill || event == kEventTextStyle || event == kEventObjectStyle)
            layer_.PassToSelectTool(event, flags, p);
        if (event >= kEventInsertRows && event <= kEventMerge) ShowMessage(kMessageNoCellsSelected);
        return 0;
    }
    layer_.RecordUndo(*table);
    int result = 1;
    switch (event) {
        case kEventDeleteTexts:
            DeleteRangeTexts(*table, box);
            break;
        case kEventTextStyle:
            result = args.textStyle ? ApplyTextStyleToRange(view_.document, *table, box, *args.textStyle, flags) : 0;
            break;
        case kEventFill:
            result = ApplyToRangeCells(*table, box, args.fill, nullptr, 1);
            layer_.SyncTextEditColor();
            break;
        case kEventRecordTable:
            break;
        case kEventTextProperties:
            result = SetRangeTextProperties(*table, box, args.textProperties);
            break;
        case kEventObjectStyle:
            result = ApplyToRangeCells(
                *table, box, nullptr,
                [&](ObjectRecord& textBox) { layer_.ApplyObjectStyle(textBox, args.objectStyle); }, 2);
            break;
        case kEventInsertRows:
            result = InsertRowsAtSelection(view_, flags != 0);
            break;
        case kEventInsertColumns:
            result = InsertColumnsAtSelection(view_, flags != 0);
            break;
        case kEventDeleteRows:
            result = DeleteSelectedRows(view_);
            break;
        case kEventDeleteColumns:
            result = DeleteSelectedColumns(view_);
            break;
        case kEventMerge:
            result = MergeSelectedCells(view_);
            break;
        case kEventSplit:
            result = SplitSelectedTableCell(view_);
            break;
        case kEventDistributeColumns:
            result = box.lastColumn > box.firstColumn ? DistributeTableColumns(table, box) : 0;
            break;
        case kEventDistributeRows:
            result = box.lastRow > box.firstRow ? DistributeTableRows(table, box) : 0;
            break;
        case kEventBorders:
            result = ToggleCellBorders(view_, *table, static_cast<uint8_t>(flags), box);
            break;
        default:
            return 0;
    }
    UpdateObjectGeometry(*table, true, true);
    layer_.Invalidate(*table);
    return result;
}

int TableTool::OnTableTool(int event, uint32_t flags, POINT devicePoint, const TableToolArgs& args) {
    const POINT p = ToDoc(devicePoint);
    if (int handled = BandEvent(event, p, args)) return handled;
    switch (event) {
        case kEventPress:
            Press(flags, p);
            return 1;
        case kEventMove:
            if (tracking_ == 1)
                MoveBand(p);
            else
                Move(flags, p);
            return 1;
        case kEventRelease:
            Release(flags, p);
            return 1;
        case kEventCancel:
            Cancel();
            return 1;
        case kEventEndTracking:
            Cancel();
            layer_.PassToCommonHandler(event, flags, devicePoint);
            return 1;
        case kEventToolSwitch:
            if (ObjectRecord* table = layer_.SelectedTable()) {
                view_.currentTable = table;
                active_ = true;
            }
            layer_.SetCurrentCommand(layer_.SubType() == 2 ? 29 : 28);
            return 1;
        case kEventRefresh:
            // A table gone from the page is forgotten before anything touches it.
            if (view_.currentTable && !layer_.IsOnCurrentPage(*view_.currentTable)) {
                view_.currentTable = nullptr;
                Cancel();
            }
            return 1;
        case kEventToolQuery:
            return layer_.SubType() == 1 ? 28 : layer_.SubType() == 2 ? 29 : 0;
        case kEventSelectAll:
        case kEventSelectRows:
        case kEventSelectColumns:
            if (!view_.currentTable) return 0;
            SelectTableCellsByCommand(view_, *view_.currentTable, event);
            layer_.Invalidate(*view_.currentTable);
            return 1;
        default:
            return Command(event, flags, p, args);
    }
}

int TableTool::OnTableCreateTool(int event, uint32_t flags, POINT devicePoint) {
    POINT p = ToDoc(devicePoint);
    switch (event) {
        case kEventPress:
        case kEventPressAlt:
            StartBand(p);
            pressDevice_ = devicePoint;
            return 1;
        case kEventMove: {
            if (tracking_ != 1) return 0;
            // The band shows once the mouse has gone more than a pixel from the press.
            if (!bandShown_ && std::abs(devicePoint.x - pressDevice_.x) <= 1 && std::abs(devicePoint.y - pressDevice_.y) <= 1)
                return 1;
            if (flags & kDragWithinSpan) layer_.ConstrainDragPoint(flags, bandStart_, p);
            MoveBand(p);
            return 1;
        }
        case kEventRelease:
        case kEventReleaseAlt: {
            if (tracking_ != 1) return 0;
            ShowBand(false);
            tracking_ = 0;
            if (flags & kDragWithinSpan) layer_.ConstrainDragPoint(flags, bandStart_, p);
            if (bandStart_.x == p.x && bandStart_.y == p.y) return 0;
            RECT r{bandStart_.x, bandStart_.y, p.x, p.y};
            NormalizeRect(r);
            ObjectRecord* table = layer_.AddTable(r, newColumns_, newRows_, newStyle_);
            if (!table || !UsableTable(*table)) {
                ShowMessage(kMessageCannotAddObject);
                return 0;
            }
            GiveLine(*table, view_.CurrentLine());
            UpdateObjectGeometry(*table, true, true);
            layer_.SelectOnly(*table);
            SetCreatedMark(*table);
            // The new table's grid is the one the next drawn table gets.
            const TableData& t = *UsableTable(*table);
            SetNewTableGrid(t.columns, t.rows, t.style);
            view_.currentTable = table;
            layer_.OpenCellTextEdit(*table, 0);
            layer_.SetCaretToTextStart();
            return 1;
        }
        case kEventEndTracking:
            ShowBand(false);
            tracking_ = 0;
            return 1;
        case kEventToolSwitch:
            layer_.RefreshSelection();
            layer_.SetCurrentCommand(28);
            return 1;
        default:
            return BandEvent(event, p, {});
    }
}

}  // namespace geometry
