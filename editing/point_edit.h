#pragma once
// Point editing of one path object in a page view: the edit list that matches the object's points
// and the working copy drags change, hit tests of points, handles and segments, selecting, dragging,
// inserting on a segment, the point-edit commands and writing back into the path, with XOR markers
// on the view window.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "docmodel/records.h"
#include "editing/point_commands.h"
#include "editing/settings.h"
#include "render/fwd.h"
#include "types/wintypes.h"

namespace platform {
class DeviceContext;
}

namespace editing {

// Hit codes of the point editor, also its drag state.
enum PointHit : int {
    kHitNone = 0,
    kHitHandleOut = 3,
    kHitSelectedPoint = 4,
    kHitHandleIn = 5,
    kHitPoint = 6,
    kHitSegment = 8,
};

// What editing began with: the path's points and transform, kept by the editor of the view.
struct PointEditState {
    std::optional<std::vector<docmodel::PathPoint>> savedPoints;
    std::optional<docmodel::ObjectTransform> savedTransform;
    POINT press{};       // device
    POINT pressDoc{};    // the same in document units, for a change of the view
    int countdown = 0;   // moves before a drag starts
    bool bothEndsSelected = false;
};

class PointEditor {
  public:
    // The message boxes editing raises (string numbers); unset: none shown.
    using MessageSink = std::function<void(int message)>;

    // Constrained drags step by `settings` (the layer's; by default the settings' defaults).
    explicit PointEditor(render::CVelmarView& view, EditingSettings settings = {})
        : view_(view), settings_(std::move(settings)) {}

    // Starts on the object: 1 for a path (or 8-type shape editing prepared for kinds 2, 3, 4, 10, 16,
    // `type()` telling which), 0 refused with its message.
    int BeginPointEdit(docmodel::ObjectRecord* object, const MessageSink& message);
    // Leaves keeping the edits / undoing every edit since editing began.
    void FreePointEdit();
    int RevertPointEdit();
    int ReloadEditPoints(const docmodel::ObjectRecord& object);

    int HitEditPoint(POINT device);
    int InsertEditPointAt(POINT device);
    int DragEditPoints(int code, uint32_t flags, POINT device);
    int ReleaseEditDrag(int code, uint32_t flags, POINT device);
    int CancelEditDrag(int code);
    int SelectEditPoints(const RECT& device, uint32_t flags);
    void SelectEditPoint(size_t index, uint32_t flags);
    void DeselectEditPoints();
    int CountSelectedPoints() const { return editing::CountSelectedPoints(work_); }
    // Moves the selected points by an offset (document units), optionally snapping each to the grid.
    void MoveEditPoint(POINT offset, bool snap);

    // Runs a point-edit command (1354-1364) and writes the path; 1 when it was changed.
    int DoPointEditCommand(int command, const MessageSink& message);
    // Writes the working list into the path and rebuilds both lists from it.
    void ApplyEditPoints();

    void ShowEditPoints();
    void HideEditPoints();
    // The markers of the points drawn on the given device context (a repaint of the view).
    void DrawEditPointsOn(platform::DeviceContext& dc);
    // The view's zoom or scroll changed during a drag: the press is placed again from the page.
    void ConvertAnchorPoint();
    void ShowEditFeedback(int code);
    void HideEditFeedback();

    bool armed() const { return armed_; }
    int type() const { return type_; }
    int trackState() const { return trackState_; }
    docmodel::ObjectRecord* object() const { return object_; }
    PointEditState& state() { return state_; }
    const EditList& points() const { return points_; }
    const EditList& work() const { return work_; }
    int editIndex() const { return editIndex_; }
    // Grid snapping of dragged points (document units); unset: none.
    std::function<void(POINT&, uint32_t flags)> snap;
    // Where the status texts go (title, second text) and how a point reads in them ("x,y"); unset: none.
    std::function<void(const std::u16string&, const std::u16string&)> status;
    std::function<std::u16string(POINT)> formatPoint;
    // Takes the undo snapshot of the path's points before each write-back; unset: none.
    std::function<void(docmodel::ObjectRecord&)> recordUndo;
    // The status text of the selected points (the count of those selected is given).
    void ShowSelectionStatus(int count) const;

  private:
    void ShowMoveStatus(POINT offset) const;
    bool BuildEditPoints();
    void Disarm();
    POINT ToDevice(POINT p) const;
    POINT ToDocument(POINT p) const;
    bool Near(POINT doc, POINT device, int tolerance) const;
    // Segment k -> next (subpath closure followed); the next index, or none for an open end.
    std::optional<size_t> NextOf(size_t k) const;
    std::optional<size_t> PrevOf(size_t k) const;
    std::optional<size_t> HitSegment(POINT device) const;
    void InvalidateEditArea();
    void DrawMarker(size_t index);
    void DrawMarkerOn(platform::DeviceContext& dc, size_t index);
    void DrawMarkers();
    void DrawFeedback(int code);
    void IndexSubpaths();
    void MoveSelected(POINT offset, bool redraw);
    void MoveHandle(int code, uint32_t flags, POINT device, EditPoint& record);

    render::CVelmarView& view_;
    EditingSettings settings_;
    PointEditState state_;
    docmodel::ObjectRecord* object_ = nullptr;
    int objectKind_ = 0;
    int type_ = 0;
    bool armed_ = false;
    EditList points_, work_;
    int editIndex_ = -1;
    POINT lastTracked_{};  // document
    POINT lastOffset_{};   // document
    int trackState_ = 0;
    bool started_ = false;
    bool markersShown_ = false, feedbackShown_ = false;
    int feedbackCode_ = 0;
    std::vector<size_t> subpathFirst_;  // per record: the first record of its subpath
};

}  // namespace editing
