#pragma once
// The table tool of the page view (tool mode 16: pen, eraser, cell selection and border drag, and the
// table commands) and the table-drawing tool (mode 22). The editing layer hands them its events with
// device points; what they need of the editing layer is the interface below.
#include <cstdint>

#include "geometry/tabletools.h"

namespace platform {
class DeviceContext;
}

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

    // The rest have a default that does nothing, for a layer without the service.
    // The first selected object when it is a table.
    virtual ObjectRecord* SelectedTable() { return nullptr; }
    // Makes the object the only selected one; recomputes the selection frame.
    virtual void SelectOnly(ObjectRecord&) {}
    virtual void RefreshSelection() {}
    // The tool command shown as current (28 pen, 29 eraser).
    virtual void SetCurrentCommand(int) {}
    // Whether the object still lies on the current page.
    virtual bool IsOnCurrentPage(const ObjectRecord&) { return true; }
    // The event goes on to the common handler of every tool.
    virtual void PassToCommonHandler(int, uint32_t, POINT) {}
    // The rubber band between two document points; shown and hidden by XOR drawing, on the view's
    // window or on the given device context.
    virtual void SetTrackRect(POINT, POINT) {}
    virtual void ShowTrackFeedback(bool, platform::DeviceContext*) {}
    // With flag 0x40000 a dragged point stays horizontal, vertical or diagonal from the press.
    virtual void ConstrainDragPoint(uint32_t, POINT, POINT&) {}
    // The in-place editor opened last puts its caret before the first character.
    virtual void SetCaretToTextStart() {}
    // The in-place editor takes the edited cell's new fill colour.
    virtual void SyncTextEditColor() {}
    // An object style block (the layer's own record) applied to a cell's text box.
    virtual void ApplyObjectStyle(ObjectRecord&, const void*) {}
    // An attribute record (the layer's own) applied to the selected objects; what it changed.
    virtual int ApplyAttributeToSelection(const void*) { return 0; }
};

// What a command event carries besides its flags and point.
struct TableToolArgs {
    const docmodel::FillRecord* fill = nullptr;            // 1405
    const docmodel::TextAttribute* textStyle = nullptr;    // 1404
    const TextPropertyBlock* textProperties = nullptr;     // 1412
    const void* objectStyle = nullptr;                     // 1416, for ApplyObjectStyle
    const void* attributes = nullptr;                      // 1417, for ApplyAttributeToSelection
    platform::DeviceContext* dc = nullptr;                 // 1345, 1347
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
    kEventToolSwitch = 1337,
    kEventHideBand = 1344,
    kEventHideBandOn = 1345,
    kEventShowBand = 1346,
    kEventShowBandOn = 1347,
    kEventMoveBandAnchor = 1351,
    kEventTrackPoint = 1352,
    kEventToolQuery = 1353,
    kEventRefresh = 1382,
    kEventTextStyle = 1404,
    kEventFill = 1405,
    kEventRecordTable = 1411,
    kEventTextProperties = 1412,
    kEventObjectStyle = 1416,
    kEventAttributes = 1417,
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
    int OnTableTool(int event, uint32_t flags, POINT devicePoint, const TableToolArgs& args = {});
    // Tool mode 22: draws a new table of the current table record's grid.
    int OnTableCreateTool(int event, uint32_t flags, POINT devicePoint);

    // The cell range and border drag of the selection tool, device points: the table becomes current
    // and a drag starts at the second point (a border within reach picks it when borders are checked;
    // keepIfInside leaves a selection that holds the block there as it is).
    void SelectTableCells(ObjectRecord& table, POINT devicePoint, POINT devicePoint2, bool keepIfInside,
                          bool checkBorders);
    // A cell range from a cell of the first selected table (-1: the cell under the point); 0 when
    // there is no such table.
    int BeginTableCellSelection(POINT devicePoint, int cellIndex);
    void TrackTableBorderDrag(uint32_t flags, POINT devicePoint);
    // Ends the drag: 1 when it was a click on one cell, which opens for editing.
    int EndTableBorderDrag(uint32_t flags, POINT devicePoint);
    bool dragging() const { return pressed_ && (tracking_ == 96 || tracking_ == 97); }

    ObjectRecord* CurrentTable() const { return view_.currentTable; }
    // The view state the tool works with; the editing layer keeps it current.
    TableViewContext& context() { return view_; }
    void SetCurrentTable(ObjectRecord* table) { view_.currentTable = table; }
    // The grid and style a drawn table gets (the environment's current table record).
    void SetNewTableGrid(int columns, int rows, uint16_t style) { newColumns_ = columns, newRows_ = rows, newStyle_ = style; }
    uint32_t dragMode() const { return dragMode_; }
    int trackingByte() const { return tracking_; }
    bool active() const { return active_; }
    bool bandShown() const { return bandShown_; }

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
    int Command(int event, uint32_t flags, POINT p, const TableToolArgs& args);
    void StartBand(POINT p);
    void MoveBand(POINT p);
    void ShowBand(bool show, platform::DeviceContext* dc = nullptr);
    int BandEvent(int event, POINT p, const TableToolArgs& args);
    void BeginDrag(POINT p, bool checkBorders = true);
    void TrackDrag(uint32_t flags, POINT p);
    int EndDrag(POINT p);

    TableEditingLayer& layer_;
    TableViewContext view_;
    bool pressed_ = false;
    bool active_ = false;
    bool bandShown_ = false;
    POINT bandEnd_{}, pressDevice_{};
    uint32_t dragMode_ = 0;
    int tracking_ = 0;  // 0 idle, 1 rubber band, 96 table press, 97 a range handed over from text editing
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
