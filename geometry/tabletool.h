#pragma once
// The table tool of the page view (tool mode 16: pen, eraser, cell selection and border drag, and the
// table commands) and the table-drawing tool (mode 22). The editing layer hands them its events with
// device points; what they need of the editing layer is the interface below.
#include <cstdint>

#include "geometry/tabletools.h"

namespace geometry {

// What the table tools use of the editing layer and the page view.
class TableEditingLayer {
  public:
    virtual ~TableEditingLayer() = default;
    // Tool-state sub-type: 1 pen, 2 eraser, anything else cell selection.
    virtual int SubType() const = 0;
    // The first table among the current page's objects under the point, or null.
    virtual ObjectRecord* FindTableAt(POINT p) = 0;
    virtual void Invalidate(ObjectRecord& table) = 0;
    virtual void RecordUndo(ObjectRecord& table) = 0;
    virtual void OpenCellTextEdit(ObjectRecord& table, int cellIndex) = 0;
    // Draws (and, drawn again, removes) a dotted one-pixel XOR line between two document points.
    virtual void XorFeedbackLine(POINT from, POINT to) = 0;
    // Moves the point onto the document grid when snapping is on; false when it is off.
    virtual bool SnapToGrid(POINT& p) = 0;
    // Adds a new table of the given grid to the current page; null when none can be added (a locked
    // layer, no memory).
    virtual ObjectRecord* AddTable(const RECT& r, int columns, int rows, uint16_t style) = 0;
    // A command that needs an object rather than cells goes to the selection tool.
    virtual void PassToSelectTool(int event, uint32_t flags, POINT p) = 0;
};

enum TableToolEvent : int {
    kEventDeleteTexts = 1328,
    kEventEndTracking = 1329,
    kEventMove = 1331,
    kEventPress = 1332,
    kEventRelease = 1333,
    kEventPressAlt = 1334,
    kEventReleaseAlt = 1335,
    kEventCancel = 1336,
    kEventToolQuery = 1353,
    kEventFill = 1405,
    kEventRecordTable = 1411,
    kEventInsertRows = 1424,
    kEventInsertColumns = 1425,
    kEventDeleteRows = 1426,
    kEventDeleteColumns = 1427,
    kEventMerge = 1428,
    kEventSelectAll = 1435,
    kEventSelectRows = 1436,
    kEventSelectColumns = 1437,
    kEventSplit = 1438,
    kEventDistributeColumns = 1439,
    kEventDistributeRows = 1440,
    kEventBorders = 1441,
};
inline constexpr uint32_t kMessageNoCellsSelected = 5022;
inline constexpr uint32_t kMessageCannotAddObject = 6618;

class TableTool {
  public:
    TableTool(TableEditingLayer& layer, TableViewContext view) : layer_(layer), view_(view) {}

    // Tool mode 16; the result of a query or command (0 when nothing was done).
    int OnTableTool(int event, uint32_t flags, POINT devicePoint, const docmodel::FillRecord* fill = nullptr);
    // Tool mode 22: draws a new table of the current table record's grid.
    int OnTableCreateTool(int event, uint32_t flags, POINT devicePoint);

    ObjectRecord* CurrentTable() const { return view_.currentTable; }
    // The view state the tool works with; the editing layer keeps it current.
    TableViewContext& context() { return view_; }
    void SetCurrentTable(ObjectRecord* table) { view_.currentTable = table; }
    // The grid and style a drawn table gets (the environment's current table record).
    void SetNewTableGrid(int columns, int rows, uint16_t style) { newColumns_ = columns, newRows_ = rows, newStyle_ = style; }
    uint32_t dragMode() const { return dragMode_; }
    int trackingByte() const { return tracking_; }

  private:
    POINT ToDoc(POINT device) const;
    void Press(uint32_t flags, POINT p);
    void Move(uint32_t flags, POINT p);
    void Release(uint32_t flags, POINT p);
    void Cancel();
    void ClearSelection(ObjectRecord& table);
    void ShowFeedback(POINT from, POINT to);
    void HideFeedback();
    void SelectOnly(ObjectRecord& table, const CellRange& range);
    void FinishEdit(ObjectRecord& table);
    ObjectRecord* NewTableFromBand(POINT end, int columns, int rows, uint16_t style);
    int Command(int event, uint32_t flags, POINT p, const docmodel::FillRecord* fill);
    void BeginDrag(POINT p);
    void TrackDrag(uint32_t flags, POINT p);
    int EndDrag(POINT p);

    TableEditingLayer& layer_;
    TableViewContext view_;
    bool pressed_ = false;
    uint32_t dragMode_ = 0;
    int tracking_ = 0;  // 0 idle, 1 rubber band, 96 table press
    int stroke_ = 0, eraser_ = 0;
    POINT press_{}, last_{}, bandStart_{};
    POINT borderOffset_{};
    POINT anchor_{-1, -1};
    CellRange range_{-1, -1, -1, -1};
    bool feedbackShown_ = false;
    POINT feedbackFrom_{}, feedbackTo_{};
    int newColumns_ = 1, newRows_ = 1;
    uint16_t newStyle_ = 0;
};

}  // namespace geometry
