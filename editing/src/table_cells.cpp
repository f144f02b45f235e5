// Opening table cells for in-place editing, and fitting objects to their edited text.
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "geometry/objectgeometry.h"
#include "geometry/table.h"

namespace editing {

// Cells are numbered row by row, so column 2 of row 1 in a four-column table is 1 * 4 + 2 = cell
// 6. The table becomes the sole selection before its cell is opened.
int EditingLayer::HitTestTableCell(docmodel::ObjectRecord& table, int column, int row) {
    const auto* t = table.as<docmodel::TableData>();
    if (table.kind != docmodel::kTable || !t || column < 0 || row < 0 || column >= t->columns || row >= t->rows)
        return 0;
    docmodel::ObjectRecord* self = &table;
    SetSelection(&self, 1);
    TrackTextCursor(&table, row * t->columns + column, false);
    return 0;
}

int EditingLayer::EditTableCellAt(docmodel::ObjectRecord& object, POINT p) {
    if (object.kind != docmodel::kTable) return TrackTextCursor(&object, -1, false);
    const auto* t = object.as<docmodel::TableData>();
    // x is the column and y the row; a point outside the grid opens nothing.
    const POINT cell = geometry::GetTableCellAt(object, p);
    if (!t || cell.x < 0 || cell.y < 0 || cell.x >= t->columns || cell.y >= t->rows) return 0;
    return TrackTextCursor(&object, cell.y * t->columns + cell.x, false);
}

int EditingLayer::ClickTableCell(docmodel::ObjectRecord& table, POINT device) {
    RefreshSelection();
    docmodel::ObjectRecord* self = &table;
    SetSelection(&self, 1);
    // The cell is looked up in document units while the original device point is kept, because the
    // press passed on to the newly opened editor uses device units.
    POINT p = device;
    view_.DeviceToDocPoints({&p, 1});
    const int opened = EditTableCellAt(table, p);
    if (opened) ForwardMouseToEditor(device, kEvPress);
    return opened;
}

void EditingLayer::SyncTextEditColor() {
    if (!IsEditingText()) return;
    // Reopening the same object only places the editor and gives it the colour again.
    textHost_->Show(true);
    view_.InvalidateObject(*textEditObject_, true);
}

int EditingLayer::FitObjectToEditedText(docmodel::ObjectRecord& object) {
    // Copied first because the geometry update rewrites the bounds; the old area needs repainting
    // as well as the new one, or a shrunken object would leave its former edge on screen. The
    // result is 1 only when an edge moved.
    const RECT before = object.bounds;
    if (object.kind == docmodel::kTable) {
        geometry::PlaceTableCellTexts(object);
    } else if (object.kind != docmodel::kTextBox && !object.textLayout) {
        return 0;
    }
    geometry::UpdateObjectGeometry(object, true, true);
    const bool changed = before.left != object.bounds.left || before.top != object.bounds.top ||
                         before.right != object.bounds.right || before.bottom != object.bounds.bottom;
    InvalidateObjectArea(before);
    InvalidateObjectArea(object.bounds);
    return changed ? 1 : 0;
}

}  // namespace editing
