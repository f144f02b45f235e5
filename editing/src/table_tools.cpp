// The table tools of modes 16 and 22 on the editing layer: what they need of the layer and the view,
// and their handlers in the mode table.
#include <array>

#include "docmodel/attrib_blocks.h"
#include "docmodel/context.h"
#include "docmodel/default_properties.h"
#include "docmodel/object_create.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/src/tool_states.h"
#include "editing/events.h"
#include "editing/point_edit.h"
#include "editing/src/tool_support.h"
#include "editing/src/xor_drawing.h"
#include "editing/src/tools.h"
#include "geometry/objectgeometry.h"
#include "geometry/objecthit.h"
#include "geometry/tabletool.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/page_window.h"
#include "richtext/char_format.h"
#include "richtext/text_edit.h"
#include "types/rects.h"

namespace editing {

// Adapter through which geometry::TableTool reaches the layer, the view and the document without
// knowing them. The tool works in document points and the layer mostly in device pixels, so the
// methods convert where the two meet. It holds a plain reference, so the layer has to outlive it;
// TableTools() keeps it as a member of that layer.
class TableLayerBridge final : public geometry::TableEditingLayer {
  public:
    explicit TableLayerBridge(EditingLayer& layer) : layer_(layer) {}
    int SubType() const override { return layer_.tools().subType; }
    docmodel::ObjectRecord* FindTableAt(POINT p) override {
        POINT device = p;
        layer_.view().DocToDevicePoints({&device, 1});
        return layer_.FindTableAt(device);
    }
    void Invalidate(docmodel::ObjectRecord& table) override { layer_.view().InvalidateObject(table, true); }
    void RecordUndo(docmodel::ObjectRecord& table) override { layer_.RecordUndoTable(table); }
    void OpenCellTextEdit(docmodel::ObjectRecord& table, int cellIndex) override {
        layer_.TrackTextCursor(&table, cellIndex, false);
    }
    void XorFeedbackLine(POINT from, POINT to) override {
        platform::PageWindow* window = layer_.view().viewWindow();
        if (!window) return;
        POINT pts[2] = {from, to};
        layer_.view().DocToDevicePoints(pts);
        platform::DeviceContext* dc = window->GetDC();
        if (!dc) return;
        // With this mode a black pen inverts what is under it, so drawing the same line a second
        // time takes it away. The caller erases by repeating the call with the same points at the
        // same zoom. The old pen and mode go back before the DC is released.
        const int rop = dc->SetROP2(platform::R2_NOTXORPEN);
        const platform::Pen old = dc->SelectPen(platform::Pen{platform::PS_DOT, 1, RGB(0, 0, 0)});
        dc->MoveTo(pts[0].x, pts[0].y);
        dc->LineTo(pts[1].x, pts[1].y);
        dc->SelectPen(old);
        dc->SetROP2(rop);
        window->ReleaseDC(dc);
    }
    bool SnapToGrid(POINT& p) override { return layer_.SnapToGrid(p, false) != 0; }
    docmodel::ObjectRecord* AddTable(const RECT& r, int columns, int rows, uint16_t style) override {
        docmodel::CVelmarDoc* doc = layer_.document();
        if (!doc || !doc->currentPage() || layer_.CheckLayerLocked()) return nullptr;
        docmodel::ObjectPtr table = docmodel::CreateTableObject(*doc, r, style, columns, rows);
        if (!table) return nullptr;
        // Taken before the move, which leaves table empty; the object is reached through raw once
        // the page owns it.
        docmodel::ObjectRecord* raw = table.get();
        if (!doc->AppendObject(*doc->currentPage(), std::move(table))) return nullptr;
        // The model places a new table by its frame; the geometry derives from the rectangle.
        const RECT& placed = raw->rect;
        if (placed.left == 0 && placed.top == 0 && placed.right == 0 && placed.bottom == 0) raw->rect = raw->frame;
        geometry::UpdateObjectGeometry(*raw, true, true);
        return raw;
    }
    void PassToSelectTool(int event, uint32_t flags, POINT p) override {
        POINT device = p;
        // The select tool reads device pixels, so the tool's document point is converted here;
        // PassToCommonHandler below gets a device point and passes it on unchanged.
        layer_.view().DocToDevicePoints({&device, 1});
        OnSelectTool(layer_, static_cast<uint32_t>(event), flags, &device);
    }

    docmodel::ObjectRecord* SelectedTable() override {
        docmodel::ObjectRecord* first = layer_.GetSelectedAt(0);
        return first && first->kind == docmodel::kTable ? first : nullptr;
    }
    void SelectOnly(docmodel::ObjectRecord& table) override {
        docmodel::ObjectRecord* one = &table;
        layer_.SetSelection(&one, 1);
        layer_.ComputeSelectionFrame();
    }
    void RefreshSelection() override {
        layer_.RecalcSelectionFrame();
        layer_.InvalidateSelectionArea();
    }
    bool IsOnCurrentPage(const docmodel::ObjectRecord& table) override {
        docmodel::CVelmarDoc* doc = layer_.document();
        if (!doc || !doc->currentPage()) return false;
        for (const auto& o : doc->currentPage()->objects)
            if (o.get() == &table) return true;
        return false;
    }
    void SyncTextEditColor() override { layer_.SyncTextEditColor(); }
    void SetCurrentCommand(int command) override { layer_.SetCurrentCommand(command); }
    void PassToCommonHandler(int event, uint32_t flags, POINT device) override {
        layer_.OnInputEvent(static_cast<uint32_t>(event), flags, &device);
    }
    void SetCaretToTextStart() override {
        TextEditHost* host = layer_.textHost();
        if (richtext::ZTextEdit* editor = host && layer_.IsEditingText() ? host->editorWindow() : nullptr)
            editor->MoveCaret(4, false, true);
    }
    // The style of 1416 is the colour the edited text takes: a cell's text takes it as its text colour.
    void ApplyObjectStyle(docmodel::ObjectRecord& textBox, const void* style) override {
        docmodel::CVelmarDoc* doc = layer_.document();
        if (!doc || !style) return;
        // style is untyped: the caller has to pass a ZTextColour, and the cast cannot check it.
        const auto& colour = *static_cast<const richtext::ZTextColour*>(style);
        docmodel::FillRecord fill;
        docmodel::SolidFill solid;
        solid.color.entry = {colour.b[0], colour.b[1], colour.b[2], 0, 1, colour.marker(), colour.index()};
        fill.body = solid;
        doc->ApplyObjectStyle(textBox, fill, docmodel::kFillText);
    }
    // The attribute record of 1417 is the layer's own text-format change.
    int ApplyAttributeToSelection(const void* record) override {
        return record ? layer_.ApplyAttributeToSelection(static_cast<const TextFormatChange*>(record)) : 0;
    }
    // The rubber band of the pen and the create tool, in document points, shown by XOR drawing.
    void SetTrackRect(POINT from, POINT to) override { band_ = {from, to}; }
    // DrawRubberRect toggles pixels, so bandShown_ records whether the band is on screen and a
    // repeated request is ignored; drawing twice would undo it. Hiding redraws the rectangle that
    // band_ holds at that moment, so the order for a move is hide, SetTrackRect, show; changing
    // band_ while it is shown leaves the old outline behind.
    void ShowTrackFeedback(bool show, platform::DeviceContext* given) override {
        if (bandShown_ == show) return;
        POINT pts[2] = {band_[0], band_[1]};
        layer_.view().DocToDevicePoints(pts);
        if (given) {
            DrawRubberRect(*given, detail::Band(pts[0], pts[1]));
        } else {
            FeedbackDC dc(layer_.view());
            // Returning before the flag changes keeps bandShown_ in step with the screen.
            if (!dc) return;
            DrawRubberRect(*dc.get(), detail::Band(pts[0], pts[1]));
        }
        bandShown_ = show;
    }
    void ConstrainDragPoint(uint32_t flags, POINT press, POINT& point) override {
        if (!(flags & kConstrain)) return;
        const POINT v = geometry::SnapVectorAngle({point.x - press.x, point.y - press.y}, 2);  // 45 degrees
        point = {press.x + v.x, press.y + v.y};
    }

  private:
    EditingLayer& layer_;
    std::array<POINT, 2> band_{};
    bool bandShown_ = false;
};

// Made here, where the table tools' bridge is complete.
EditingLayer::EditingLayer(render::CVelmarView& view, platform::Services& services,
                           std::shared_ptr<EditingContext> context)
    : view_(view),
      services_(services),
      context_(context ? std::move(context) : std::make_shared<EditingContext>()),
      tracking_(std::make_unique<ToolTracking>()) {
    const int capacity = view.selectionCapacity();
    if (capacity > 0) GrowTo(capacity);
}

EditingLayer::~EditingLayer() = default;

geometry::TableTool& EditingLayer::TableTools() {
    // Built on first use, bridge before tool because the tool is constructed on a reference to the
    // bridge. Later calls return the same tool, and ToolFor refreshes its context pointers.
    if (!tableTool_) {
        tableBridge_ = std::make_unique<TableLayerBridge>(*this);
        geometry::TableViewContext context;
        context.zoom = &view_.draw();
        tableTool_ = std::make_unique<geometry::TableTool>(*tableBridge_, context);
    }
    return *tableTool_;
}

// The selection has the first say: the first selected object under the point decides, and if it is
// not a table the answer is nullptr even with a table beneath. Otherwise the first pickable table
// in page order whose enlarged bounds hold the point is taken. Either way the point must then lie
// well inside the frame.
docmodel::ObjectRecord* EditingLayer::FindTableAt(POINT device) {
    docmodel::CVelmarDoc* doc = document();
    if (!doc || !doc->currentPage()) return nullptr;
    POINT p = device;
    view_.DeviceToDocPoints({&p, 1});
    docmodel::ObjectRecord* table = nullptr;
    bool decided = false;
    for (int i = 0; i < selCount_ && !decided; ++i) {
        docmodel::ObjectRecord* o = selItems_[static_cast<size_t>(i)];
        if (geometry::HitTestObject(*doc, view_.draw(), *o, p, geometry::kHitNearBounds)) {
            table = o->kind == docmodel::kTable ? o : nullptr;
            decided = true;
        }
    }
    if (!decided) {
        // Two device pixels turned into document units, so the margin looks the same at every
        // zoom.
        const int32_t grow = view_.DeviceToDoc(2);
        for (auto& o : doc->currentPage()->objects) {
            if (o->kind != docmodel::kTable || !doc->IsObjectPickable(*o)) continue;
            RECT b = o->bounds;
            geometry::NormalizeRect(b);
            b = RectInflated(b, grow);
            if (p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom) {
                table = o.get();
                break;
            }
        }
    }
    if (!table) return nullptr;
    RECT f = table->frame;
    geometry::NormalizeRect(f);
    // Points on the edge or within five device pixels of it give no table. If five pixels come to
    // 50 units and the frame starts at 1000, x = 1050 is refused and 1051 passes on that side.
    const int32_t inside = view_.DeviceToDoc(5);
    if (p.x - f.left > inside && f.right - p.x > inside && p.y - f.top > inside && f.bottom - p.y > inside)
        return table;
    return nullptr;
}

namespace {

// A null pointer reads as (0,0), so events without a position still reach the tools.
POINT PointOf(void* point) {
    return point ? *static_cast<const POINT*>(point) : POINT{0, 0};
}

// The table tools see the layer's current table and its text editing at every event.
geometry::TableTool& ToolFor(EditingLayer& layer) {
    geometry::TableTool& tool = layer.TableTools();
    geometry::TableViewContext& context = tool.context();
    context.zoom = &layer.view().draw();
    context.textEditObject = layer.textEditObject();
    context.editedCell = layer.editCell;
    context.environment = layer.document() ? &layer.document()->context().environment : nullptr;
    // A null editTable is not handed over, so the tool keeps the current table it already has.
    if (layer.editTable) tool.SetCurrentTable(layer.editTable);
    return tool;
}

}  // namespace

intptr_t OnTableTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    geometry::TableTool& tool = ToolFor(layer);
    // Command events carry a record, not a point.
    geometry::TableToolArgs args;
    // Decides how the untyped pointer is read. For the listed codes it goes into the matching
    // field of args and the tool gets (0,0) as its point; reading such a record as a POINT would
    // turn its first bytes into coordinates.
    bool command = true;
    switch (static_cast<int>(code)) {
        case geometry::kEventTextStyle: args.textStyle = static_cast<const docmodel::TextAttribute*>(point); break;
        case geometry::kEventFill: args.fill = static_cast<const docmodel::FillRecord*>(point); break;
        case 1412: args.textProperties = static_cast<const geometry::TextPropertyBlock*>(point); break;
        case 1416: args.objectStyle = point; break;
        case 1417: args.attributes = point; break;
        default: command = false;
    }
    const int r = tool.OnTableTool(static_cast<int>(code), argument, command ? POINT{0, 0} : PointOf(point), args);
    // The event may have changed the tool's current table; the value copied back here is what
    // ToolFor hands over at the next event.
    layer.editTable = tool.CurrentTable();
    // The pointer goes back as intptr_t because it may not fit the int in r. The code is cut to 16
    // bits for this comparison, while the tool received it whole.
    if (static_cast<uint16_t>(code) == kEvCurrentObject) return reinterpret_cast<intptr_t>(tool.CurrentTable());
    return r;
}

// Same round trip as OnTableTool but through the create-tool handler. No record codes are sorted
// out here, so point has to be a POINT or null.
intptr_t OnTableSelectTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    geometry::TableTool& tool = ToolFor(layer);
    const int r = tool.OnTableCreateTool(static_cast<int>(code), argument, PointOf(point));
    layer.editTable = tool.CurrentTable();
    if (static_cast<uint16_t>(code) == kEvCurrentObject) return reinterpret_cast<intptr_t>(tool.CurrentTable());
    return r;
}

}  // namespace editing
