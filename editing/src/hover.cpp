// The hover's cursor where no handle lies under the pointer: a preset one, the edited text's frame
// band, objects' texts and tables.
#include <vector>

#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/src/tool_states.h"
#include "editing/src/tool_support.h"
#include "geometry/objecthit.h"
#include "geometry/tabletools.h"
#include "platform/region.h"
#include "richtext/object_text.h"

namespace editing::detail {

namespace {

// Both the outline and the interior count, so the pointer need not be on an object's edge.
constexpr uint32_t kSearchHit = geometry::kHitOutline | geometry::kHitInterior;
constexpr int kCursorOverObject = 9;
constexpr int kCursorOverText = 21;
constexpr int kCursorFormatOverText = 34;

// Returns null when there is no document or nothing lies under the point.
docmodel::ObjectRecord* TopmostAt(EditingLayer& layer, POINT doc) {
    std::vector<docmodel::ObjectRecord*> under;
    if (layer.document())
        geometry::FindObjectsAt(*layer.document(), layer.view().draw(), doc, under,
                                kSearchHit | geometry::kHitTopmostOnly, 1);
    return under.empty() ? nullptr : under.back();
}

// The text of the object (or of a group's member) whose laid-out text holds the device point.
docmodel::ObjectRecord* TextUnder(EditingLayer& layer, docmodel::ObjectRecord& top, POINT device, POINT doc,
                                  bool& hasText) {
    platform::Region region;
    docmodel::ObjectRecord* text = nullptr;
    // hasText and the result answer different questions: hasText tells that a text region was
    // made, the result that the pointer lies inside it. A null result with hasText true means a
    // text object hit beside its text.
    hasText = richtext::MakeObjectRegion(top, region, layer.document(), layer.view().draw(), doc, kSearchHit, &text);
    return hasText && text && region.Contains(device.x, device.y) ? text : nullptr;
}

void HoverText(EditingLayer& layer, docmodel::ObjectRecord& top, docmodel::ObjectRecord& text) {
    layer.hoverTextObject = &text;
    // The group is recorded when the text belongs to a member of it, and not while a text is being
    // edited.
    if (top.kind == docmodel::kGroup && &top != &text && !layer.IsEditingText()) layer.hoverTextGroup = &top;
}

int TableCursor(EditingLayer& layer, docmodel::ObjectRecord& table, POINT doc) {
    geometry::TableViewContext context;
    context.zoom = &layer.view().draw();
    context.currentTable = layer.editTable;
    return geometry::HitTestTable(context, table, doc, false);
}

// The cursor asked for before the hover chooses one: the preset, or the edited text's answer.
int PresetCursor(EditingLayer& layer, POINT device, int preset) {
    // A negative preset means none was given, so an ongoing text edit is asked. Zero, from either
    // source, leaves the choice to the hover; a nonzero code is final.
    if (preset >= 0) return preset;
    if (!layer.IsEditingText()) return 0;
    return static_cast<int>(layer.OnTextEditCommand(kEvBandQuery, 0, &device));
}

}  // namespace

// Starts from the tool's own cursor and replaces it once a format has been taken and the pointer
// is on a text or on a table part with a code of at least 1. The hover targets set by HoverText
// accompany the text cursor.
int HoverApplyFormat(EditingLayer& layer, POINT device, int preset) {
    layer.trackHandle = 0;
    if (const int code = PresetCursor(layer, device, preset)) {
        layer.SetCursor(code);
        return 0;
    }
    int cursor = layer.toolCursor;
    const POINT doc = ToDoc(layer, device);
    if (layer.tracking().format.taken) {
        if (docmodel::ObjectRecord* top = TopmostAt(layer, doc)) {
            bool hasText = false;
            if (docmodel::ObjectRecord* text = TextUnder(layer, *top, device, doc, hasText)) {
                HoverText(layer, *top, *text);
                cursor = kCursorFormatOverText;
            } else if (top->kind == docmodel::kTable) {
                if (const int code = TableCursor(layer, *top, doc); code >= 1) cursor = code;
            }
        }
    }
    layer.SetCursor(cursor);
    return 0;
}

// Settles the cursor in order: the preset, then the tool's cursor outside the select and crop
// modes, then whatever lies under the pointer.
int HoverWithoutHandle(EditingLayer& layer, POINT device, uint32_t flags, int preset) {
    layer.trackHandle = 0;
    if (const int code = PresetCursor(layer, device, preset)) {
        layer.SetCursor(code);
        return 0;
    }
    const uint16_t mode = layer.tools().toolMode;
    if (mode != kModeSelect && mode != kModeCrop) {
        layer.SetCursor(layer.toolCursor);
        return 0;
    }
    const POINT doc = ToDoc(layer, device);
    // Crop mode skips the object search and so always takes the branch below, where just the
    // selection is tested.
    docmodel::ObjectRecord* top = mode == kModeSelect ? TopmostAt(layer, doc) : nullptr;
    if (!top) {
        layer.SetCursor(layer.HitTestSelection(device, true, nullptr) ? kCursorOverObject : layer.toolCursor);
        return 0;
    }
    bool hasText = false;
    docmodel::ObjectRecord* text = TextUnder(layer, *top, device, doc, hasText);
    if (hasText) {
        // Over a text its object is moved by a drag, and its text is entered when it is selected or
        // the pointer does not constrain.
        int cursor = kCursorOverObject;
        // With kConstrain set, text of an unselected object keeps the object cursor; once that
        // object is selected, or without the flag, the same point gives the text cursor and
        // records the text.
        if (text && (!(flags & kConstrain) || layer.IsSelected(top))) {
            HoverText(layer, *top, *text);
            cursor = kCursorOverText;
        }
        layer.SetCursor(cursor);
    } else if (top->kind == docmodel::kTable) {
        if (const int code = TableCursor(layer, *top, doc); code >= 1) layer.SetCursor(code);
    } else {
        layer.SetCursor(kCursorOverObject);
    }
    return 0;
}

}  // namespace editing::detail
