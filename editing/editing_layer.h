#pragma once
// The editing layer of one page view: its selection buffers and handle lists, the tracking and
// text-editing state of the tools, and the operations on them. The layer is made for a view at its
// first use and lives as long as the view; every input reaches it through DispatchToolEvent.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/fwd.h"
#include "editing/context.h"
#include "geometry/fwd.h"
#include "platform/fwd.h"
#include "render/fwd.h"
#include "render/velmar_view.h"
#include "richtext/fwd.h"
#include "types/wintypes.h"

namespace base {
class KString;
}

namespace editing {

struct TextFormatChange;
struct PropertyRecord;
class TableLayerBridge;
struct ToolTracking;
struct RotateState;
struct ShapeHandles;

// One handle: a device (or document) point and its code.
struct HandlePoint {
    int32_t x = 0, y = 0;
    uint16_t code = 0;
};
constexpr int kMaxHandles = 16;
// The handles of one selected object.
struct HandleRecord {
    std::array<HandlePoint, kMaxHandles> points{};
    uint16_t count = 0;
};

// Handle codes.
enum HandleCode : uint16_t {
    kHandleTopLeft = 136,
    kHandleTop = 72,
    kHandleTopRight = 40,
    kHandleLeft = 132,
    kHandleRight = 36,
    kHandleBottomLeft = 130,
    kHandleBottom = 66,
    kHandleBottomRight = 34,
    kHandleMove = 68,
    kHandleStart = 16,
    kHandleEnd = 1,
    kHandleConnectorStart = 0x1000 + 16,
    kHandleConnectorEnd = 0x1000 + 1,
    kHandleAttached = 0x4000,
    kHandleAdjustMask = 0xF00,
};

// A connection site found under a point.
struct SiteHit {
    docmodel::ObjectRecord* object = nullptr;
    int32_t x = 0, y = 0;
    uint16_t site = 0, site2 = 0;
};

// What the layer reports to its host. Every hook is empty unless the host overrides it.
class EditingHost {
  public:
    virtual ~EditingHost() = default;
    // Codes: 2 pointer position (point), 4 object created (object), 6 status text (title, text),
    // 10 objects deleted (value), 11 angle (value), 0x8000 tracking ended, 32770 tracking started.
    struct Note {
        POINT point{};
        docmodel::ObjectRecord* object = nullptr;
        int32_t value = 0;
        std::u16string title, text;
    };
    virtual void OnTrackNotify(int /*code*/, const Note& /*note*/) {}
    virtual void OnCursor(int /*code*/) {}
    // Called with 0 when a creation tool is cancelled while idle.
    virtual void OnToolReset(int /*value*/) {}
    // The tool command shown as current (28 the table pen, 29 its eraser).
    virtual void OnCurrentCommand(int /*command*/) {}
    // A tool's record once it changed objects: key 31 the property record the apply-format tool gave.
    virtual void OnToolRecord(int /*key*/, const PropertyRecord& /*record*/) {}
    // The text state of the selection: bits 3, 0 and 1 of the text flags as 0, 1 or 2 (mixed), and the
    // two text-layout words of the last object.
    struct TextState {
        int bold = -1, first = -1, second = -1;
        int layoutWord = 1, layoutWord2 = 0;
    };
    virtual void OnSelectionText(const TextState& /*state*/) {}
    // A double click on a selected embedded object: its activation belongs to the host.
    virtual void OnActivateObject(docmodel::ObjectRecord& /*object*/) {}
};

class EditingLayer final : public render::ViewEditingState {
  public:
    static constexpr int kCapacityStep = 1000;
    static constexpr int kWorkBlock = 256;

    // What the tools tell the user goes to the messages of `services`; the settings, the undo recorder
    // and the text host come from `context` (null: a bare context of the layer's own).
    EditingLayer(render::CVelmarView& view, platform::Services& services,
                 std::shared_ptr<EditingContext> context = nullptr);
    ~EditingLayer() override;
    EditingLayer(const EditingLayer&) = delete;
    EditingLayer& operator=(const EditingLayer&) = delete;

    render::CVelmarView& view() { return view_; }
    platform::MessageService& messages();
    const EditingSettings& settings() const { return context_->settings; }
    // Hands a batch to the context's recorder (dropped without one).
    void RecordUndo(UndoBatch batch);
    docmodel::CVelmarDoc* document() const { return view_.document(); }
    // The tool state of the document's context; a layer without a document keeps one of its own.
    docmodel::DrawToolState& tools() const;
    // The tools' tracking values while they track on this view (press, feedback, paths in progress,
    // the point editor).
    ToolTracking& tracking() { return *tracking_; }
    // The rotation and shape-handle tools' own values on this view, made at their first use.
    std::shared_ptr<RotateState> rotateState;
    std::shared_ptr<ShapeHandles> shapeHandles;
    void SetHost(EditingHost* host) { host_ = host; }
    EditingHost* host() const { return host_; }
    void Notify(int code, const EditingHost::Note& note);
    void SetCursor(int code);
    // The tool command shown as current (1 the rotation tool, 28 the table pen, 29 its eraser).
    void SetCurrentCommand(int command);

    // The one entry of every input event; the result of whoever handled it (0 when nobody did).
    intptr_t DispatchToolEvent(uint32_t code, uint32_t argument, void* point);
    intptr_t OnInputEvent(uint32_t code, uint32_t argument, void* point);
    intptr_t OnTextEditCommand(uint32_t code, uint32_t argument, void* point);

    // Selection buffers.
    int EnsureSelectionCapacity();
    int SetSelection(docmodel::ObjectRecord* const* objects, int n);
    docmodel::ObjectRecord* GetSelectedAt(int index) const;
    int SetSelectedAt(int index, docmodel::ObjectRecord* object);
    int SetPreviousSelectedAt(int index, docmodel::ObjectRecord* object);
    void AddToSelection(docmodel::ObjectRecord* object);
    void RemoveSelectedAt(int index);
    void ToggleSelected(docmodel::ObjectRecord* object);
    void ToggleWorkItems(int n);
    bool IsSelected(const docmodel::ObjectRecord* object) const;
    void CollapseSelection();
    docmodel::ObjectRecord* FindSelectedGroup() const;
    bool AreAllInFirstGroup() const;
    int CountSelectedMembers(int index) const;
    // Clears the selection, keeping its entries for RestorePreviousSelection; repaints its area.
    void RefreshSelection();
    void ClearSelection() { RefreshSelection(); }
    // Brings back the previous entries still on the page; their count.
    int RestorePreviousSelection();
    // Drops entries that are no longer on the current page; true when any was dropped.
    bool DropDeletedFromSelection();
    int selectionCount() const { return selCount_; }
    int selectionCapacity() const { return selCapacity_; }
    int previousCount() const { return prevSelCount_; }
    const HandleRecord& handlesAt(int index) const { return selHandles_[static_cast<size_t>(index)]; }
    std::vector<docmodel::ObjectRecord*>& work() { return selWork_; }

    // Selection queries of the page view.
    int GetSelectionOrigin(RECT& out) const;
    void GetSelectionRect(RECT& out) const;
    // The object the current tool works on (event 1380); null when none.
    docmodel::ObjectRecord* CurrentObject();

    // Frame and screen areas.
    void ComputeSelectionFrame();
    static void InflateBy10(RECT& r);
    static void InflateBy4Plus1(RECT& r);
    void InvalidateSelectionArea();
    int GetSelectionScreenRect(RECT& out) const;
    void RecalcSelectionFrame();
    void MoveSelectionTo(const RECT& docRect);
    const RECT& selectionFrameDoc() const { return rcSelFrameDoc_; }
    const RECT& selectionFrame() const { return rcSelFrame_; }
    const RECT& selectionBounds() const { return rcSelBounds_; }
    uint32_t selectionKinds() const { return selKinds_; }

    // Hit tests and selecting by point and band.
    int HitTestSelection(POINT devicePoint, bool useBand, int* index);
    int HitTestObject(POINT docPoint, SiteHit& out, const docmodel::ObjectRecord* excluded, int connectors);
    int BeginMove();
    int TrackSelection(POINT devicePoint, uint32_t flags);
    int SelectInRect(const RECT& deviceRect, uint32_t flags);
    int SelectNextObject(bool previous, bool clearFirst);

    // Locks.
    int CheckLayerLocked();
    bool IsObjectLocked(docmodel::ObjectRecord& object);

    // Drawing.
    void DrawSelection(render::KPainter& painter);
    void DrawHandles(render::KPainter& painter, bool rebuild);
    int BuildDrawPath(docmodel::ObjectRecord& object, HandleRecord& out);
    void DrawShapeWithPainter(render::KPainter& painter, int objectIndex, int count, const HandlePoint* points,
                              bool groupMember, bool cropMarks);
    // The resize marks of a selected table (while a cell is edited, of that cell's table only).
    void DrawEditedTableHandles(render::KPainter& painter, docmodel::ObjectRecord& table);
    // The handle marks of one object, built and drawn at once (the show's outlined objects).
    void DrawObjectMarks(render::KPainter& painter, docmodel::ObjectRecord& object);
    void DrawCropMarks(render::KPainter& painter, int handleIndex, int count, const HandlePoint* points, int32_t x,
                       int32_t y);
    void ShowSelectionStatus(int count);
    // The text state of the selection (the current object when nothing is selected) to the host.
    void UpdateSelectionInfo();
    // Merges the character formats of the selected texts (the editor's selection while text is
    // edited) into the face set, marking what differs as mixed; false when there was none.
    bool GetSelectionTextFormat(richtext::ZFontFaceSet& out);

    // Snapping (document point, changed in place); 0 when nothing snaps. The grid comes from the
    // settings block (settings.h) unless set here; a step of 0 means no grid.
    struct Grid {
        int32_t stepX = 0, stepY = 0, originX = 0, originY = 0;
        int16_t snapMode = 1;
    };
    int SnapToGrid(POINT& p, bool invert);
    Grid grid() const;
    void SetGrid(const Grid& grid) { grid_ = grid, gridSet_ = true; }

    // In-place text editing.
    bool IsEditingText() const;
    static bool HasText(const docmodel::ObjectRecord& object);
    int TrackTextCursor(docmodel::ObjectRecord* object, int cell, bool clear);
    int CloseTextEdit(bool quiet);
    void EndTextEdit(bool quiet);
    int EditSelectedText();
    bool HitTextFrameBand(docmodel::ObjectRecord& object, POINT devicePoint);
    bool GetTextEditRect(RECT& docRect) const;
    void CommitEditedText();
    // Table cells: select the table and open the cell (by column and row, or under a document point);
    // ClickTableCell also clears the selection first.
    int HitTestTableCell(docmodel::ObjectRecord& table, int column, int row);
    int EditTableCellAt(docmodel::ObjectRecord& object, POINT docPoint);
    int ClickTableCell(docmodel::ObjectRecord& table, POINT devicePoint);
    // Gives the editor the edited object's background colour again.
    void SyncTextEditColor();
    // Fits a text box (or a table row) to the edited text; 1 when its geometry changed.
    int FitObjectToEditedText(docmodel::ObjectRecord& object);
    docmodel::ObjectRecord* textEditObject() const { return textEditObject_; }
    // The commands on the edited text (each 1 when served, also with nothing open; 0 for a missing
    // record where one is needed).
    int ApplyEditFont(uint32_t request, const richtext::ZFontFaceSet* settings);
    int ApplyEditColour(const richtext::ZTextColour* colour);
    // Hands a click of the view (device point, the press or release event) on to the editor window.
    void ForwardMouseToEditor(POINT devicePoint, uint16_t event);
    // XORs the mask into the edited text's frame flags word and recomputes the object.
    int ToggleTextLayoutFlags(uint16_t mask);
    // Applies a frame change (its flags choose what it sets) to the edited text.
    int ApplyEditLayoutRecord(const docmodel::InsetBlock* record);
    // 1398 lays the text out again where it stands, 1397 with its corner at the device point.
    int RelayoutEditText(uint16_t event, const POINT* point);
    int ApplyParagraphFormat(const TextFormatChange* record);
    int ChangeBulletLevel(bool up);
    // Inserts an ANSI string at the caret.
    int InsertEditString(const base::KString* text);
    TextEditHost* textHost() const { return textHost_.get(); }

    // The table tools of modes 16 and 22.
    geometry::TableTool& TableTools();
    docmodel::ObjectRecord* FindTableAt(POINT devicePoint);

    // Commands.
    int CollectChangeableSelection(int protectionMask);
    int CollectEditableSelection(int mask, uint16_t value);
    int CollectTextSelection(int protectionMask, int purpose);
    void EnsureWorkArray(int n);
    int workCapacity() const { return workCapacity_; }
    std::vector<docmodel::ObjectRecord*>& collected() { return workArray_; }
    int DeleteSelection();
    int DeleteObjects(int count, docmodel::ObjectRecord* const* objects);
    int NudgeSelection(uint16_t code, uint32_t flags);
    struct MoveRecord {
        enum : uint16_t { kX = 0x1, kY = 0x4 };
        int32_t x = 0, y = 0, dx = 0, dy = 0;
        uint16_t axes = 0;
        bool absolute = false, duplicate = false;
    };
    int MoveSelectionBy(const MoveRecord& move);
    int PlaceObject(docmodel::ObjectRecord& object, const RECT& target, uint32_t flags, bool copy);
    docmodel::ObjectRecord* PlaceObjectCopy(docmodel::ObjectRecord& object, const docmodel::ObjectTransform& t,
                                            POINT about, bool copy);
    // The preset shape's text rectangle recomputed for the object, with its kind data recorded first;
    // given adjust values (and the shape's box) are written after the record.
    int ApplyToObject(docmodel::ObjectRecord& object, const std::array<int32_t, 8>* adjust = nullptr,
                      const RECT* shapeBox = nullptr);
    int ReflowSelectedText(bool flag);
    int ApplyAttributeToSelection(const TextFormatChange* record);
    // The number of objects changed; protected and locked ones are reported.
    int ApplyObjectProperties(const PropertyRecord& record);
    // New crop margins (picture pixels: left, right, top, bottom, each when given); 1 when the crop changed.
    int CropPicture(docmodel::ObjectRecord& picture, const std::array<bool, 4>& given, std::array<int32_t, 4> margins);
    void RecalcAndInvalidate(docmodel::ObjectRecord& object, bool inflate);
    void InvalidateObjectArea(const RECT& docArea);

    // Undo snapshots: builders and batches.
    void RecordUndoObjectList(int count, docmodel::ObjectRecord* const* objects);
    void SetObjectsProperty(int count, docmodel::ObjectRecord* const* objects, bool snapshot, uint16_t value);
    void RecordUndoBounds(int count, docmodel::ObjectRecord* const* objects, int32_t code);
    void RecordUndoPlacement(int count, docmodel::ObjectRecord* const* objects, int32_t value, uint16_t flag);
    void RecordUndoKindData(int count, docmodel::ObjectRecord* const* objects);
    void RecordUndoTextAttributes(int count, docmodel::ObjectRecord* const* objects, int32_t code);
    void RecordUndoLine(docmodel::ObjectRecord& object);
    void RecordUndoDimensionLine(docmodel::ObjectRecord& object);
    void RecordUndoPolygonPoints(docmodel::ObjectRecord& object);
    void RecordUndoRectangle(docmodel::ObjectRecord& object);
    void RecordUndoPie(docmodel::ObjectRecord& object);
    void RecordUndoGroup(docmodel::ObjectRecord& group, docmodel::ObjectRecord* member);
    void RecordUndoArray(docmodel::ObjectRecord& object);
    void RecordUndoObject(docmodel::ObjectRecord& object, int32_t code);
    void RecordUndoConnector(docmodel::ObjectRecord& object, int end);
    void RecordUndoConnectorEnd(docmodel::ObjectRecord& object, bool first);
    void RecordUndoTable(docmodel::ObjectRecord& object);
    void RecordUndoObjectText(docmodel::ObjectRecord& object, int cell);
    void RecordUndoTableCells(const RECT& rect, int count, const std::pair<docmodel::ObjectRecord*, int32_t>* pairs);
    void BeginUndoBatch(int count, int32_t code = kUndoSnapshots);
    void BeginProtectionBatch(int count) { BeginUndoBatch(count, kUndoProtection); }
    void AddToUndoBatch(docmodel::ObjectRecord& object);
    void AddLinkedUndoEntry(docmodel::ObjectRecord& object, const docmodel::ObjectRecord* other);
    void AddProtectionEntry(docmodel::ObjectRecord& object);
    void CommitUndoBatch();
    bool batchOpen() const { return batch_ != nullptr; }
    // The snapshot of type `type` (its size; written when out is not null).
    int64_t BuildSnapshot(uint8_t* out, const docmodel::ObjectRecord& object, int type, intptr_t extra) const;
    void AttachSnapshot(UndoEntry& entry, const docmodel::ObjectRecord& object, int type, intptr_t extra) const;

    // Tracking members shared with the tools.
    int32_t trackState = 0;
    int32_t toolCursor = 0;
    int32_t toolCommand = 0;  // the current tool command (28 table pen, 29 eraser)
    int32_t cursor = -1;
    bool tableCellEdit = false;
    int32_t editCell = -1;
    docmodel::ObjectRecord* editTable = nullptr;
    docmodel::ObjectRecord* bandObject = nullptr;
    uint32_t hoverFlags = 0;  // input flags of the last pointer event
    docmodel::ObjectRecord* hoverTextObject = nullptr;
    docmodel::ObjectRecord* hoverTextGroup = nullptr;
    POINT handlePress{};  // device pixels
    POINT handle{};
    POINT trackDoc{};  // document units
    uint32_t trackFlags = 0;
    docmodel::ObjectRecord* trackObject = nullptr;
    uint16_t trackHandle = 0;
    POINT lastHover{};  // device pixels of the last pointer event
    bool frameHandles = false;
    int frameHandleCount = 0;
    std::array<uint16_t, 8> frameHandleCodes{};
    std::array<POINT, 8> frameHandlePoints{};
    POINT lastTracked{};
    POINT rubberPress{}, rubberEnd{};
    // The document's unit word and ruler origin as the status texts use them (the model keeps
    // neither, so the host sets them).
    uint16_t unitWord = 1;
    POINT rulerOrigin{};
    std::u16string FormatPosX(int32_t x) const;
    std::u16string FormatPosY(int32_t y) const;
    std::u16string FormatSize(int32_t length) const;

  private:
    richtext::ZTextEdit* ActiveEditor() const;
    bool GrowTo(int capacity);
    bool InCurrentPage(const docmodel::ObjectRecord* object) const;
    UndoEntry MakeEntry(const docmodel::ObjectRecord& object) const;
    int32_t TopLevelId(const docmodel::ObjectRecord& object) const;
    void RecordSingle(docmodel::ObjectRecord& object, uint16_t kind, int32_t code, int type, intptr_t extra = 0);

    render::CVelmarView& view_;
    platform::Services& services_;
    std::shared_ptr<EditingContext> context_;
    std::unique_ptr<ToolTracking> tracking_;
    mutable std::unique_ptr<docmodel::DrawToolState> ownTools_;
    EditingHost* host_ = nullptr;
    Grid grid_;
    bool gridSet_ = false;

    int selCapacity_ = 0;
    std::vector<docmodel::ObjectRecord*> selItems_, selWork_;
    std::vector<HandleRecord> selHandles_;
    int selCount_ = 0, prevSelCount_ = 0;
    uint32_t selKinds_ = 0;
    RECT rcSelFrameDoc_{}, rcSelFrame_{}, rcSelBounds_{};

    docmodel::ObjectRecord* textEditObject_ = nullptr;
    std::unique_ptr<TextEditHost> textHost_;

    std::vector<docmodel::ObjectRecord*> workArray_;
    int workCapacity_ = 0;
    std::unique_ptr<UndoBatch> batch_;
    int batchFilled_ = 0;

    std::unique_ptr<TableLayerBridge> tableBridge_;
    std::unique_ptr<geometry::TableTool> tableTool_;
};

// The layer of a view, made at first use over `services` and `context`.
EditingLayer& Layer(render::CVelmarView& view, platform::Services& services,
                    std::shared_ptr<EditingContext> context = nullptr);
// The layer of a view when it has one.
EditingLayer* FindLayer(const render::CVelmarView& view);

// The page view's editing seams bound to the layers of the views; the layers they make use `services`
// and share `context`.
render::ViewEditingSeams MakeViewEditingSeams(platform::Services& services,
                                              std::shared_ptr<EditingContext> context = nullptr);

}  // namespace editing
