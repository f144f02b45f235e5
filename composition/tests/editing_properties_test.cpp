// Property records and a whole editing session through the editing layer, with the engine bound as
// the viewer binds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "composition/readers.h"
#include "composition/root.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "editing/context.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/properties.h"
#include "editing/undo.h"
#include "platform/edit_input.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/page_window.h"
#include "platform/services.h"
#include "render/velmar_view.h"
#include "richtext/object_text.h"
#include "richtext/text_doc.h"
#include "richtext/text_edit.h"

namespace {

using docmodel::ObjectRecord;

// One engine, document, view and window for a single test, with the undo batches collected in a
// vector. The members depend on their order: the engine comes first because the document is built
// from its context, and the host comes last because it is made from the view and window.
struct Session {
    Session() {
        platform::SetFixedScreenDpi(96);
        // The recorder captures this, so a Session has to stay where it was built. Batches pile up
        // in the order they were made, and tests clear the vector before the step they want to
        // look at.
        root.Editing()->recordUndo = [this](int32_t, editing::UndoBatch b) { undo.push_back(std::move(b)); };
        doc.Reset(0);
        doc.SetCurrentPage(0, docmodel::kSlidePage);
        doc.view().dpi = 96;
        view.SetRenderContext(root.Render());
        view.SetDocument(&doc);
        host = std::make_unique<render::KPageWindowHost>(view, *window);
    }
    // The host goes while the view and window are whole. The recorder is replaced because the undo
    // vector is destroyed before the engine, which would otherwise keep a callback into it.
    ~Session() {
        host.reset();
        root.Editing()->recordUndo = &editing::DiscardUndoBatch;
    }
    // Passing the engine's editing context is what sends the layer's undo batches to the recorder
    // set in the constructor.
    editing::EditingLayer& layer() { return editing::Layer(view, root.Services(), root.Editing()); }
    // Adds an object of the given kind to the current page, with the same rectangle as rect, frame
    // and bounds, and numbers it before it is appended. The page owns the object; the returned
    // pointer is borrowed and lasts only as long as the object stays there.
    ObjectRecord* Add(uint16_t kind, RECT r) {
        docmodel::ObjectPtr o = docmodel::CreateDrawObject(0);
        o->setKind(kind);
        o->rect = o->frame = o->bounds = r;
        docmodel::NumberObjects(*o);
        ObjectRecord* raw = o.get();
        doc.AppendObject(*doc.currentPage(), std::move(o));
        return raw;
    }
    // Opens the object's text (a table's cell), types into it and closes it again.
    void Type(ObjectRecord& o, const std::u16string& text, int cell = -1) {
        // A failed assertion leaves only this helper, not the calling test, so the test goes on
        // with an object that has no typed text.
        ASSERT_EQ(layer().TrackTextCursor(&o, cell, false), 1);
        platform::SendEditText(*layer().textHost()->editorWindow()->window(), text);
        layer().EndTextEdit(false);
    }
    // Replaces the selection with this one object and applies the record to it, returning the
    // layer's own result. The selection is left in place afterwards.
    int Apply(ObjectRecord& o, const editing::PropertyRecord& r) {
        ObjectRecord* one = &o;
        layer().SetSelection(&one, 1);
        return layer().ApplyObjectProperties(r);
    }

    composition::Engine root{{.screenDpi = 96}};
    std::vector<editing::UndoBatch> undo;
    docmodel::CVelmarDoc doc{root.Docs()};
    std::unique_ptr<platform::PageWindow> window = platform::PageWindow::Create(800, 600);
    render::CVelmarView view{true};
    std::unique_ptr<render::KPageWindowHost> host;
};

// The first paragraph of an object's live text.
const richtext::ZTextEditParag* FirstParag(ObjectRecord& o) {
    // Null when the object has no text body, when its text is not live, or when the live text is
    // of another type. Callers test for null, so a missing text fails a check instead of crashing
    // it.
    docmodel::TextBody* body = richtext::ObjectTextBody(o);
    auto* live = body && body->isLive() ? dynamic_cast<richtext::ZObjectText*>(body->live.get()) : nullptr;
    return live ? live->doc().first() : nullptr;
}

// A table of one row and two columns, so two cells, which split the 40000 units of width evenly at
// 20000. The cells start without content; text gets in only when a test types into one.
ObjectRecord* AddTable(Session& s) {
    ObjectRecord* table = s.Add(docmodel::kTable, {0, 0, 40000, 10000});
    auto* t = table->as<docmodel::TableData>();
    t->columns = 2;
    t->rows = 1;
    t->cells.resize(2);
    t->cells[0].rect = {0, 0, 20000, 10000};
    t->cells[1].rect = {20000, 0, 40000, 10000};
    return table;
}

// Each case builds an object, fills a property record and then looks for the change in the object.
// The record starts from its defaults, so whatever a case does not set is also part of what it
// tests.
TEST(EditingProperties, EachMaskChangesWhatItNames) {
    // The border case stores a pointer to this record, so it must outlive the whole loop below.
    const docmodel::LineRecord thick{.style = 1, .width = 300};
    const struct {
        const char* name;
        std::function<ObjectRecord*(Session&)> make;
        std::function<void(editing::PropertyRecord&)> fill;
        std::function<bool(Session&, ObjectRecord&)> holds;
    } cases[] = {
        {"colour through a group",
         [](Session& s) {
             ObjectRecord* g = s.Add(docmodel::kGroup, {0, 0, 2000, 2000});
             for (int i = 0; i < 2; ++i) {
                 docmodel::ObjectPtr m = docmodel::CreateDrawObject(0);
                 m->setKind(docmodel::kRectangle);
                 // The two members lie side by side inside the group's 2000 square: 0 to 900 for
                 // the first, 1000 to 1900 for the second.
                 m->rect = m->frame = m->bounds = {i * 1000, 0, i * 1000 + 900, 900};
                 docmodel::AppendGroupChild(*g, std::move(m));
             }
             return g;
         },
         [](editing::PropertyRecord& r) {
             r.mask = editing::kPropColour;
             r.colour.entry = {10, 20, 30, 0, 1, 0, 0};
             // The entry's own fourth byte is left 0 and the alpha is given apart. The check wants
             // 128 in the fourth byte of each member's line colour, so the alpha has to be merged
             // into the colour on its way down through the group.
             r.alpha = 128;
         },
         [](Session&, ObjectRecord& g) {
             for (auto& m : g.as<docmodel::GroupData>()->members) {
                 const docmodel::ColorEntry& c = docmodel::ObjectLine(*m)->color.entry;
                 if (c.red != 10 || c.green != 20 || c.blue != 30 || c.fourth != 128) return false;
             }
             return true;
         }},
        {"font set",
         [](Session& s) {
             ObjectRecord* box = s.Add(docmodel::kTextBox, {1000, 1000, 40000, 9000});
             s.Type(*box, u"ab");
             return box;
         },
         [](editing::PropertyRecord& r) {
             r.mask = editing::kPropFont;
             // Font sizes are in tenths of a point: 360 must come back as 36 from GetPointSize,
             // while the stored attribute keeps 360.
             r.font.size = 360;
             r.font.style = richtext::kAttrBold;
             // Names the fields of the font that count, here size and bold.
             r.fontRequest = richtext::kFsSize | richtext::kFsBold;
         },
         [](Session&, ObjectRecord& box) {
             const richtext::ZTextEditParag* p = FirstParag(box);
             if (!p || p->GetCharCount() < 2) return false;
             // Reads the second character, so a change that reached only the first would fail. The
             // live text and the attribute stored with the box must both carry the new font.
             const richtext::ZCharAttrib& a = p->GetChar(1)->format->GetAttrib();
             const docmodel::TextAttribute& stored = *box.as<docmodel::TextBoxData>()->attr;
             return a.IsFlag(richtext::kAttrBold) && a.GetPointSize() == 36 && (stored.flags & 0x08) && stored.size == 360;
         }},
        {"text format of an attached text",
         [](Session& s) {
             ObjectRecord* shape = s.Add(docmodel::kRectangle, {1000, 1000, 40000, 9000});
             s.Type(*shape, u"cd");
             return shape;
         },
         [](editing::PropertyRecord& r) {
             r.mask = editing::kPropTextFormat;
             r.textAttr.flags = richtext::kAttrItalic | richtext::kAttrBold;  // only italic is asked for
             // This mask, not the flags, decides what is changed. Bold is set in the flags as a
             // trap: if they were copied whole, the check would find the text bold.
             r.textChanges = 0x20000;
         },
         [](Session&, ObjectRecord& shape) {
             const richtext::ZTextEditParag* p = FirstParag(shape);
             if (!p || p->GetCharCount() < 1) return false;
             const richtext::ZCharAttrib& a = p->GetChar(0)->format->GetAttrib();
             return a.IsFlag(richtext::kAttrItalic) && !a.IsFlag(richtext::kAttrBold);
         }},
        {"paragraph",
         [](Session& s) {
             ObjectRecord* box = s.Add(docmodel::kTextBox, {1000, 1000, 40000, 9000});
             s.Type(*box, u"ef");
             return box;
         },
         [](editing::PropertyRecord& r) {
             r.mask = editing::kPropParagraph;
             r.paragraphMembers = richtext::kPfFlags;
             // Both alignments travel in one flag word. The check masks out the horizontal group,
             // so it speaks only for the right alignment.
             r.paragraph.flags = richtext::kAlignRight | richtext::kAlignTop;
         },
         [](Session&, ObjectRecord& box) {
             const richtext::ZTextEditParag* p = FirstParag(box);
             return p && (p->format().flags & richtext::kHorizontalGroup) == richtext::kAlignRight;
         }},
        {"cell alignment",
         [](Session& s) {
             ObjectRecord* table = AddTable(s);
             s.Type(*table, u"g", 1);
             return table;
         },
         [](editing::PropertyRecord& r) {
             r.mask = editing::kPropCellAlignment;
             // Only the first alignment entry is filled, yet the text sits in cell 1: the entry
             // applies to the selected table's cell and is not looked up by cell number.
             r.cellAlignment[0] = richtext::kAlignCentre | richtext::kAlignMiddle;
         },
         [](Session&, ObjectRecord& table) {
             // A cell has a content object only once something was put into it, hence the null
             // test before its text is read.
             ObjectRecord* cell = table.as<docmodel::TableData>()->cells[1].content.get();
             const richtext::ZTextEditParag* p = cell ? FirstParag(*cell) : nullptr;
             return p && (p->format().flags & richtext::kHorizontalGroup) == richtext::kAlignCentre;
         }},
        {"table layout and borders",
         [](Session& s) { return AddTable(s); },
         [&thick](editing::PropertyRecord& r) {
             r.kind = docmodel::kTable;
             r.mask = editing::kPropTableLayout;
             r.tableLayout = 3;
             geometry::TableBorderSet borders;
             borders.flags = 0x04;  // the left edge
             borders.left = &thick;
             r.cellBorders = borders;
         },
         [](Session&, ObjectRecord& table) {
             const auto* t = table.as<docmodel::TableData>();
             return t->style == 3 && t->cells[0].lines[0].width == 300;
         }},
        {"picture display bytes",
         [](Session& s) { return s.Add(docmodel::kPicture, {0, 0, 5000, 5000}); },
         [](editing::PropertyRecord& r) {
             r.mask = editing::kPropPictureDisplay;
             r.pictureDisplay = {2, 40, 50};
             // The mask picks bytes one by one: 1 | 4 selects the first and third. So 2 and 50
             // arrive in areaPlain[52] and [54], while the 40 is ignored and [53] stays 0.
             r.pictureDisplayMask = 1 | 4;
         },
         [](Session&, ObjectRecord& pic) {
             return pic.areaPlain[52] == 2 && pic.areaPlain[53] == 0 && pic.areaPlain[54] == 50;
         }},
        {"play count 300",
         [](Session& s) { return s.Add(docmodel::kMovie, {0, 0, 5000, 5000}); },
         [](editing::PropertyRecord& r) {
             r.kind = docmodel::kMovie;
             // The count is kept in a single byte, so 300 ends as 255 with the byte after it 0. In
             // the next case a count of 0 gives 0 there and 0x10 in the byte after. Neither case
             // sets a mask: the record's kind is enough to bring the count in.
             r.playCount = 300;
         },
         [](Session&, ObjectRecord& m) { return m.areaPlain[2] == 255 && m.areaPlain[3] == 0; }},
        {"play count 0",
         [](Session& s) { return s.Add(docmodel::kSound, {0, 0, 5000, 5000}); },
         [](editing::PropertyRecord& r) { r.kind = docmodel::kSound; },
         [](Session&, ObjectRecord& m) { return m.areaPlain[2] == 0 && m.areaPlain[3] == 0x10; }},
    };
    for (const auto& c : cases) {
        // A fresh session for each case, so no selection, object or undo batch carries over.
        Session s;
        ObjectRecord* o = c.make(s);
        ASSERT_TRUE(o) << c.name;
        editing::PropertyRecord r;
        c.fill(r);
        // Typing during the setup has already recorded steps; they are dropped so that the count
        // below covers the property change alone.
        s.undo.clear();
        EXPECT_EQ(s.Apply(*o, r), 1) << c.name;
        EXPECT_TRUE(c.holds(s, *o)) << c.name;
        // One snapshot batch, taken before the change.
        ASSERT_EQ(s.undo.size(), 1u) << c.name;
        EXPECT_EQ(s.undo[0].code, editing::kUndoSnapshots) << c.name;
        // One entry for each selected object: the group with two members still gives a single one.
        EXPECT_EQ(s.undo[0].entries.size(), 1u) << c.name;
    }
}

// While nothing is edited, a paragraph record of event 1412 reaches the selected texts.
TEST(EditingProperties, ACellAlignmentEventChangesTheSelectedTexts) {
    Session s;
    ObjectRecord* box = s.Add(docmodel::kTextBox, {1000, 1000, 40000, 9000});
    s.Type(*box, u"hi");
    s.layer().SetSelection(&box, 1);
    // The event returns 0 although it changes the text, so the result says nothing here and the
    // paragraph has to be read back.
    EXPECT_EQ(s.layer().DispatchToolEvent(editing::kEvCellFormat16, 0, nullptr), 0);
    const richtext::ZTextEditParag* p = FirstParag(*box);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->format().flags & richtext::kVerticalGroup, richtext::kAlignBottom);
}

// The environment variable wins over the built-in folder; an empty value counts as unset.
std::filesystem::path CorpusFile(const char* name) {
    const char* env = std::getenv("PEMORA_CORPUS_DIR");
    return std::filesystem::path(env && *env ? env : PEMORA_CORPUS_DIR) / "ppt" / name;
}

// Select a text of a real presentation, type into it, make it bold, move it, and check what the layer
// handed to its undo recorder.
TEST(EditingSession, SelectTypeFormatMoveAndUndoOnARealFile) {
    const auto path = CorpusFile("apache-tika/testPPT_various.ppt");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus file " << path;
    Session s;
    int error = 0;
    docmodel::ReadMessage message;
    // Import reports success with a nonzero result. The file is passed already open, together with
    // its path.
    ASSERT_NE(s.doc.ImportPowerPoint(composition::FileReaders(s.root).powerPoint, platform::OpenFile(path, {}, error), path, 0,
                                     message),
              0);
    // The session's constructor chose a page and attached the view when the document was still
    // empty. After the import both are done again, so that the view shows the first slide that was
    // read.
    s.doc.SetCurrentPage(0, docmodel::kSlidePage);
    s.view.SetDocument(&s.doc);
    ObjectRecord* text = nullptr;
    // Takes the first text box that really has a text body; the kind alone does not promise one.
    for (auto& o : s.doc.currentPage()->objects)
        if (o->kind == docmodel::kTextBox && richtext::ObjectTextBody(*o)) {
            text = o.get();
            break;
        }
    ASSERT_TRUE(text) << "the first slide has a text box";
    editing::EditingLayer& layer = s.layer();

    // Select it and open it as the select tool does (event 1415).
    layer.SetSelection(&text, 1);
    ASSERT_EQ(layer.DispatchToolEvent(editing::kEvInsertString, 0, nullptr), 1);
    ASSERT_TRUE(layer.IsEditingText());
    richtext::ZTextEdit* editor = layer.textHost()->editorWindow();
    // Typed text goes in at the caret, and the check further down expects it at the very front, so
    // the caret has to be moved there first.
    editor->MoveCaret(4, false, true);
    platform::SendEditText(*editor->window(), u"새 ");
    editor->SelectAll();
    richtext::ZFontFaceSet bold;
    bold.style = richtext::kAttrBold;
    // The face set travels as the event's data, and kFsBold says that only its bold style is
    // meant, so its other fields do not touch the text.
    EXPECT_EQ(layer.DispatchToolEvent(editing::kEvFont, richtext::kFsBold, &bold), 1);
    layer.DispatchToolEvent(editing::kEvCancel, 0, nullptr);
    ASSERT_FALSE(layer.IsEditingText());
    std::u16string plain;
    richtext::GetObjectPlainText(s.doc, *text, plain, -1);
    // The typed syllable and the space are one UTF-16 unit each, so two units are compared.
    EXPECT_EQ(plain.substr(0, 2), u"새 ");
    const richtext::ZTextEditParag* p = FirstParag(*text);
    ASSERT_TRUE(p && p->GetCharCount() > 0);
    EXPECT_TRUE(p->GetChar(0)->format->GetAttrib().IsFlag(richtext::kAttrBold));

    // Move it one step right; the move's snapshot holds where it was.
    const RECT before = text->rect;
    // Typing and the bold change left batches of their own; without this the last batch could be
    // one of those even if the move recorded nothing.
    s.undo.clear();
    layer.SetSelection(&text, 1);
    EXPECT_NE(layer.DispatchToolEvent(editing::kEvNudgeRight, 0, nullptr), 0);
    // Only the direction is checked, not the length of the step.
    EXPECT_GT(text->rect.left, before.left);
    ASSERT_FALSE(s.undo.empty());
    EXPECT_FALSE(s.undo.back().entries.empty());
    EXPECT_EQ(s.undo.back().entries[0].objectId, s.doc.GetObjectId(text));
}

}  // namespace
