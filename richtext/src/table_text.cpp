/*
 * Draws a table cell's text box with the table's own draw settings, and grows table rows on slides
 * and masters to fit the laid out height of their texts.
 */
#include "richtext/table_text.h"

#include "docmodel/velmar_doc.h"
#include "geometry/objectgeometry.h"
#include "geometry/tableedit.h"
#include "render/draw_context.h"
#include "render/table_drawing.h"
#include "richtext/object_text.h"

namespace richtext {

void DrawCellTextBox(render::KPainter& p, docmodel::ObjectRecord& box, render::TableDrawContext& table, int32_t dx, int32_t dy) {
    if (!table.zoom) return;
    render::DrawContext ctx;
    ctx.draw = const_cast<geometry::CVelmarDraw*>(table.zoom);
    ctx.flags = 0;
    ctx.pageFields = table.pageFields;
    ctx.scheme = table.scheme;
    ctx.render = table.render;
    if (table.flags & 0x80) {
        ctx.flags |= render::kDrawOverride;
        // The packed word has red in its low byte: 0x332211 gives red 0x11, green 0x22 and blue
        // 0x33.
        ctx.overrideColour.entry.red = static_cast<uint8_t>(table.shadowColour & 0xFF);
        ctx.overrideColour.entry.green = static_cast<uint8_t>((table.shadowColour >> 8) & 0xFF);
        ctx.overrideColour.entry.blue = static_cast<uint8_t>((table.shadowColour >> 16) & 0xFF);
    }
    if (table.flags & 0x4000000) ctx.flags |= render::kDrawNonColour;
    const RECT r = geometry::GetTextFrameRect(box);
    DrawTextInFrame(p, box, RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, ctx);
}

void GrowTableRowsToTheirTexts(docmodel::CVelmarDoc& doc) {
    geometry::TableViewContext view;
    view.document = &doc;
    // The callback holds doc by reference, so view must not outlive this call. The cast is needed
    // because measuring takes a box it may change.
    view.textHeight = [&doc](const docmodel::ObjectRecord& box) {
        return LaidOutTextHeight(doc, const_cast<docmodel::ObjectRecord&>(box));
    };
    // Empty page slots are skipped; the pre-order walk also reaches tables nested in other
    // objects.
    for (docmodel::PageSet* set : {&doc.slides(), &doc.masters()})
        for (auto& page : set->pages)
            if (page)
                for (docmodel::ObjectRecord* obj : docmodel::PreOrder(*page))
                    if (obj->kind == docmodel::kTable) geometry::GrowTableRowsToFitText(view, obj);
}

}  // namespace richtext
