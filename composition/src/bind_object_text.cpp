// Object texts: the rich-text engine lays out, draws and reads the texts that objects store.
#include "composition/src/binders.h"
#include "docmodel/char_format.h"
#include "docmodel/doc_hooks.h"
#include "docmodel/native_reader.h"
#include "docmodel/page_objects.h"
#include "docmodel/velmar_doc.h"
#include "geometry/objectgeometry.h"
#include "geometry/tableedit.h"
#include "render/draw_context.h"
#include "render/seams.h"
#include "render/table_drawing.h"
#include "richtext/object_text.h"
#include "richtext/object_text_format.h"
#include "richtext/text_container.h"

using render::TableDrawContext;
using render::TableSeams;

using render::KPainter;

namespace composition::detail {

namespace {

// A cell's text box drawn through the object drawing's context, with the table's mapping.
void DrawCellTextBox(KPainter& p, docmodel::ObjectRecord& box, TableDrawContext& table, int32_t dx, int32_t dy) {
    if (!table.zoom) return;
    render::DrawContext ctx;
    ctx.draw = const_cast<geometry::CVelmarDraw*>(table.zoom);
    ctx.flags = 0;
    if (table.flags & 0x80) {
        ctx.flags |= render::kDrawOverride;
        ctx.overrideColour.entry.red = static_cast<uint8_t>(table.shadowColour & 0xFF);
        ctx.overrideColour.entry.green = static_cast<uint8_t>((table.shadowColour >> 8) & 0xFF);
        ctx.overrideColour.entry.blue = static_cast<uint8_t>((table.shadowColour >> 16) & 0xFF);
    }
    if (table.flags & 0x4000000) ctx.flags |= render::kDrawNonColour;
    richtext::DrawTextInFrame(p, box, [&] {
        RECT r = geometry::GetTextFrameRect(box);
        return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    }(), ctx);
}

void GrowTableRowsToTheirTexts(docmodel::CVelmarDoc& doc) {
    geometry::TableViewContext view;
    view.document = &doc;
    view.textHeight = [&doc](const docmodel::ObjectRecord& box) {
        return richtext::LaidOutTextHeight(doc, const_cast<docmodel::ObjectRecord&>(box));
    };
    for (docmodel::PageSet* set : {&doc.slides(), &doc.masters()})
        for (auto& page : set->pages)
            if (page)
                for (docmodel::ObjectRecord* obj : docmodel::PreOrder(*page))
                    if (obj->kind == docmodel::kTable) geometry::GrowTableRowsToFitText(view, obj);
}

void BindObjectText(const RootOptions&) {
    render::ObjectTextSeams& seams = render::TextSeams();
    seams.drawTextBoxObject = &richtext::DrawTextBoxObject;
    seams.drawTextObject = &richtext::DrawTextObject;
    seams.drawAttachedText = &richtext::DrawAttachedText;
    // Outline drawing shows texts as they are, over the frame's outline.
    seams.drawTextFrameObject = [](KPainter& p, docmodel::ObjectRecord& o, render::DrawContext& ctx, int32_t dx,
                                   int32_t dy) { richtext::DrawTextBoxObject(p, o, ctx, dx, dy, 0, -1); };
    seams.drawSimpleText = &richtext::DrawTextObject;
    seams.applyParagraphChange = &richtext::ApplyParagraphChange;
    seams.drawPlainTextLines = [](KPainter& p, const std::u16string& text, const RECT& area, const char* face,
                                  int sizeTenths, int pitch) {
        // A note longer than its box's width breaks into lines inside the box.
        richtext::DrawPlainTextLines(p, face ? face : "", sizeTenths, text, area, pitch, 0, true, true);
    };
    docmodel::TextSeams().layoutObjectText = &richtext::LayoutObjectText;
    // The object's stored paragraph block and its live text both take the change.
    docmodel::TextSeams().applyParagraphChange = [](docmodel::CVelmarDoc& doc, docmodel::ObjectRecord& obj,
                                                    const std::array<uint8_t, 40>& change) {
        const int stored = richtext::ApplyParagraphChange(doc, obj, change, false);
        const int applied = richtext::ApplyParagraphFormatToText(doc, obj, change);
        return stored | applied;
    };
    // Once the texts are read, table rows grow to the texts of their cells.
    docmodel::NativeHooks().layoutObjectTexts = [](docmodel::CVelmarDoc& doc, int fontMapping) {
        richtext::LayoutObjectTexts(doc, fontMapping);
        GrowTableRowsToTheirTexts(doc);
    };
    docmodel::Hooks().objectPlainText = &richtext::GetObjectPlainText;
    TableSeams().drawTextBox = &DrawCellTextBox;
}

void UnbindObjectText() {
    // The shared container's fonts go before the font service does.
    richtext::FreeSharedTextContainer();
    render::TextSeams() = render::ObjectTextSeams{};
    docmodel::TextSeams().layoutObjectText = nullptr;
    docmodel::TextSeams().applyParagraphChange = nullptr;
    docmodel::NativeHooks().layoutObjectTexts = nullptr;
    docmodel::Hooks().objectPlainText = nullptr;
    TableSeams().drawTextBox = nullptr;
}

void ReportObjectText(std::vector<SeamState>& out) {
    const render::ObjectTextSeams& seams = render::TextSeams();
    out.push_back({"render.TextSeams.drawTextBoxObject", static_cast<bool>(seams.drawTextBoxObject)});
    out.push_back({"render.TextSeams.drawTextObject", static_cast<bool>(seams.drawTextObject)});
    out.push_back({"render.TextSeams.drawAttachedText", static_cast<bool>(seams.drawAttachedText)});
    out.push_back({"render.TextSeams.drawTextFrameObject", static_cast<bool>(seams.drawTextFrameObject)});
    out.push_back({"render.TextSeams.drawSimpleText", static_cast<bool>(seams.drawSimpleText)});
    out.push_back({"render.TextSeams.applyParagraphChange", static_cast<bool>(seams.applyParagraphChange)});
    out.push_back({"render.TextSeams.drawPlainTextLines", static_cast<bool>(seams.drawPlainTextLines)});
    out.push_back({"docmodel.TextSeams.layoutObjectText", static_cast<bool>(docmodel::TextSeams().layoutObjectText)});
    out.push_back({"docmodel.TextSeams.applyParagraphChange",
                   static_cast<bool>(docmodel::TextSeams().applyParagraphChange)});
    out.push_back({"docmodel.NativeHooks.layoutObjectTexts", static_cast<bool>(docmodel::NativeHooks().layoutObjectTexts)});
    out.push_back({"docmodel.Hooks.objectPlainText", static_cast<bool>(docmodel::Hooks().objectPlainText)});
    out.push_back({"render.table.drawTextBox", static_cast<bool>(TableSeams().drawTextBox)});
}

}  // namespace

Binder ObjectTextBinder() { return {"object texts", &BindObjectText, &UnbindObjectText, &ReportObjectText}; }

}  // namespace composition::detail
