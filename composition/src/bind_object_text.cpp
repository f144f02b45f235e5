// Object texts: the rich-text engine lays out, draws and reads the texts that objects store, and the
// texts of table cells.
#include "composition/src/binders.h"
#include "docmodel/char_format.h"
#include "docmodel/context.h"
#include "render/context.h"
#include "render/draw_context.h"
#include "render/seams.h"
#include "render/table_drawing.h"
#include "richtext/context.h"
#include "richtext/object_text.h"
#include "richtext/object_text_format.h"
#include "richtext/table_text.h"
#include "richtext/text_container.h"

using render::TableDrawContext;

using render::KPainter;

namespace composition::detail {

namespace {

// Outline drawing shows texts as they are, over the frame's outline.
void DrawTextFrameObject(KPainter& p, docmodel::ObjectRecord& o, render::DrawContext& ctx, int32_t dx, int32_t dy) {
    richtext::DrawTextBoxObject(p, o, ctx, dx, dy, 0, -1);
}

// A note longer than its box's width breaks into lines inside the box.
void DrawPlainTextLines(KPainter& p, const std::u16string& text, const RECT& area, const char* face, int sizeTenths,
                        int pitch) {
    richtext::DrawPlainTextLines(p, face ? face : "", sizeTenths, text, area, pitch, 0, true, true);
}

// The object's stored paragraph block and its live text both take the change.
int ApplyParagraphChange(docmodel::CVelmarDoc& doc, docmodel::ObjectRecord& obj, const std::array<uint8_t, 40>& change) {
    const int stored = richtext::ApplyParagraphChange(doc, obj, change, false);
    const int applied = richtext::ApplyParagraphFormatToText(doc, obj, change);
    return stored | applied;
}

// Once the texts are read, table rows grow to the texts of their cells.
void LayoutReadTexts(docmodel::CVelmarDoc& doc, int fontMapping) {
    richtext::LayoutObjectTexts(doc, fontMapping);
    richtext::GrowTableRowsToTheirTexts(doc);
}

void Bind(Engine& engine, const RootOptions&, SavedSlots& saved) {
    // The shared container's fonts go before the font service does.
    saved.Then([text = engine.Text()] { text->FreeSharedContainer(); });
    render::RenderContext& render = *engine.Render();
    render::ObjectTextSeams& seams = render.text;
    seams.drawTextBoxObject = &richtext::DrawTextBoxObject;
    seams.drawTextObject = &richtext::DrawTextObject;
    seams.drawAttachedText = &richtext::DrawAttachedText;
    seams.drawTextFrameObject = DrawTextFrameObject;
    seams.drawSimpleText = &richtext::DrawTextObject;
    seams.applyParagraphChange = &richtext::ApplyParagraphChange;
    seams.drawPlainTextLines = DrawPlainTextLines;
    render.table.drawTextBox = &richtext::DrawCellTextBox;
    docmodel::Context& docs = *engine.Docs();
    docs.text.layoutObjectText = &richtext::LayoutObjectText;
    docs.text.applyParagraphChange = ApplyParagraphChange;
    docs.native.layoutObjectTexts = LayoutReadTexts;
    docs.hooks.objectPlainText = &richtext::GetObjectPlainText;
}

void Report(const Engine& engine, std::vector<SeamState>& out) {
    const render::ObjectTextSeams& seams = engine.Render()->text;
    const docmodel::Context& docs = *engine.Docs();
    out.push_back({"render.TextSeams.drawTextBoxObject", BoundTo(seams.drawTextBoxObject, &richtext::DrawTextBoxObject)});
    out.push_back({"render.TextSeams.drawTextObject", BoundTo(seams.drawTextObject, &richtext::DrawTextObject)});
    out.push_back({"render.TextSeams.drawAttachedText", BoundTo(seams.drawAttachedText, &richtext::DrawAttachedText)});
    out.push_back({"render.TextSeams.drawTextFrameObject", BoundTo(seams.drawTextFrameObject, &DrawTextFrameObject)});
    out.push_back({"render.TextSeams.drawSimpleText", BoundTo(seams.drawSimpleText, &richtext::DrawTextObject)});
    out.push_back({"render.TextSeams.applyParagraphChange",
                   BoundTo(seams.applyParagraphChange, &richtext::ApplyParagraphChange)});
    out.push_back({"render.TextSeams.drawPlainTextLines", BoundTo(seams.drawPlainTextLines, &DrawPlainTextLines)});
    out.push_back({"render.table.drawTextBox",
                   BoundTo(engine.Render()->table.drawTextBox, &richtext::DrawCellTextBox)});
    out.push_back({"docmodel.TextSeams.layoutObjectText",
                   BoundTo(docs.text.layoutObjectText, &richtext::LayoutObjectText)});
    out.push_back({"docmodel.TextSeams.applyParagraphChange",
                   BoundTo(docs.text.applyParagraphChange, &ApplyParagraphChange)});
    out.push_back({"docmodel.NativeHooks.layoutObjectTexts",
                   BoundTo(docs.native.layoutObjectTexts, &LayoutReadTexts)});
    out.push_back({"docmodel.Hooks.objectPlainText",
                   BoundTo(docs.hooks.objectPlainText, &richtext::GetObjectPlainText)});
}

}  // namespace

Binder ObjectTextBinder() {
    return {"object texts", Bind, Report};
}

}  // namespace composition::detail
