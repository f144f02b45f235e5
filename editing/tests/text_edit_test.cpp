/*
 * Opens text boxes, shapes and table cells for editing in place and checks what remains once
 * editing ends. TrackTextCursor attaches an object to the layer's text host, whose editor window
 * takes the typed text; a cancel, a press outside or EndTextEdit lets the object go again with its
 * text kept. What happens to an empty text depends on its owner: a text box stays on the page,
 * while a shape loses its text layout and a cell its content. The last tests cover the cursor code
 * and the pointer positions that the layer remembers.
 */
#include <gtest/gtest.h>

#include "editing/src/tools.h"
#include "fixture.h"
#include "platform/edit_input.h"
#include "platform/edit_window.h"
#include "richtext/object_text.h"
#include "richtext/text_edit.h"

namespace editing::test {
namespace {

using docmodel::ObjectRecord;

// Two cells side by side, without texts.
ObjectRecord* AddTwoCellTable(Fixture& f) {
    ObjectRecord* table = f.Add(docmodel::kTable, {0, 0, 20000, 10000});
    auto* t = table->as<docmodel::TableData>();
    // Columns times rows agrees with the number of cells, and the two cell rectangles tile the
    // table's 20000 x 10000.
    t->columns = 2;
    t->rows = 1;
    t->cells.resize(2);
    t->cells[0].rect = {0, 0, 10000, 10000};
    t->cells[1].rect = {10000, 0, 20000, 10000};
    return table;
}

TEST(TextEditing, APressOutsideEndsEditingAndKeepsTheText) {
    Fixture f;
    ObjectRecord* box = f.AddBoxPx(100, 100, 200, 80, docmodel::kTextBox);
    // The second argument is a cell index; -1 names no cell and suits an object that is not a
    // table.
    ASSERT_EQ(f.layer().TrackTextCursor(box, -1, false), 1);
    EXPECT_TRUE(f.layer().IsEditingText());
    EXPECT_EQ(f.Send(kEvCurrentObject), reinterpret_cast<intptr_t>(box));
    EXPECT_EQ(f.Send(kEvAlive), 1);
    // Four pixels left of the box's edge at 100, halfway down its height.
    POINT band{100 - 4, 140};
    EXPECT_EQ(f.Send(kEvBandQuery, 0, &band), 9) << "the frame band of the edited box";
    POINT outside{600, 600};
    f.Send(kEvPress, 0, &outside);
    EXPECT_FALSE(f.layer().IsEditingText());
    EXPECT_EQ(f.layer().textEditObject(), nullptr);
    EXPECT_EQ(f.Send(kEvCurrentObject), 0);
    EXPECT_EQ(f.doc.currentPage()->objects.size(), 1u) << "an empty text box stays on the page";
}

TEST(TextEditing, APressOnTheFrameBandRemembersTheEditedObject) {
    Fixture f;
    ObjectRecord* box = f.AddBoxPx(100, 100, 200, 80, docmodel::kTextBox);
    f.layer().TrackTextCursor(box, -1, false);
    POINT band{100 - 4, 140};
    f.Send(kEvPress, 0, &band);
    // The press ends the edit, as one outside does, but the layer keeps the object in bandObject.
    EXPECT_EQ(f.layer().bandObject, box);
    EXPECT_FALSE(f.layer().IsEditingText());
}

// Away from the handles the hover takes a preset cursor, or asks the edited text, whose frame band
// shows the move cursor in any tool; the tool's own cursor stays elsewhere.
TEST(TextEditing, TheHoverAsksTheEditedTextForItsFrameBand) {
    Fixture f;
    ObjectRecord* box = f.AddBoxPx(100, 100, 200, 80, docmodel::kTextBox);
    f.layer().toolCursor = 15;
    // A preset of -1 means none. At (96, 140) the result is 9 with an edit open and 15, the tool's
    // cursor, without one; a preset of 30 wins over the band.
    const struct {
        uint16_t mode;
        bool editing;
        POINT at;
        int preset, cursor;
    } cases[] = {
        {kModeLine, true, {96, 140}, -1, 9},    {kModeLine, true, {150, 140}, -1, 15},
        {kModeLine, false, {96, 140}, -1, 15},  {kModeLine, true, {96, 140}, 30, 30},
        {kModeSelect, false, {600, 600}, 28, 28},
    };
    for (const auto& c : cases) {
        // The edit carries over between rows and changes when a row asks for it: rows one and two
        // share an edit, row three closes it, row four opens it again and row five closes it.
        if (c.editing && !f.layer().IsEditingText()) f.layer().TrackTextCursor(box, -1, false);
        if (!c.editing && f.layer().IsEditingText()) f.layer().EndTextEdit(true);
        // With nothing selected there are no handles to catch the pointer before the band is
        // asked.
        f.layer().SetSelection(nullptr, 0);
        f.tools().toolMode = c.mode;
        EXPECT_EQ(UpdateHover(f.layer(), c.at, false, c.preset), 0);
        EXPECT_EQ(f.hooks.cursors.back(), c.cursor) << c.mode << " " << c.at.x << " preset " << c.preset;
    }
    f.tools().toolMode = kModeSelect;
}

TEST(TextEditing, TableCellsOutsideTheGridRefuseAndCellsGetTheirOwnTextBox) {
    Fixture f;
    ObjectRecord* table = AddTwoCellTable(f);
    auto* t = table->as<docmodel::TableData>();
    // The table has cells 0 and 1, so 2 is one past the end and -1 names no cell.
    EXPECT_EQ(f.layer().TrackTextCursor(table, 2, false), 0);
    EXPECT_EQ(f.layer().TrackTextCursor(table, -1, false), 0);
    ASSERT_EQ(f.layer().TrackTextCursor(table, 1, false), 1);
    ASSERT_TRUE(t->cells[1].content);
    EXPECT_EQ(t->cells[1].content->rect, t->cells[1].rect);
    EXPECT_EQ(f.layer().editCell, 1);
    f.Send(kEvCancel);
    EXPECT_FALSE(f.layer().IsEditingText());
    EXPECT_FALSE(t->cells[1].content) << "an empty cell gives its text box back";
}

TEST(TextEditing, ACellOpensUnderThePointAndItsUndoCarriesTheGivenRectangle) {
    Fixture f;
    ObjectRecord* table = AddTwoCellTable(f);
    // x = 15000 falls in the second cell, which runs from 10000 to 20000.
    ASSERT_EQ(f.layer().EditTableCellAt(*table, {15000, 5000}), 1);
    EXPECT_EQ(f.layer().editCell, 1);
    std::pair<ObjectRecord*, int32_t> pair{table, -1};
    f.layer().RecordUndoTableCells({1, 2, 3, 4}, 1, &pair);
    ASSERT_EQ(f.undo.size(), 1u);
    const UndoEntry& e = f.undo[0].entries[0];
    EXPECT_EQ(f.undo[0].code, kUndoTableCells);
    EXPECT_EQ(e.flag, 2) << "the edited cell + 1";
    // The rectangle is stored from byte 8 as four 32-bit values: left at 8 and bottom at 8 + 3 * 4
    // = 20, ending at 24. Its values are small enough to show in one byte each.
    ASSERT_GE(e.data.size(), 24u);
    EXPECT_EQ(e.data[0], 27);
    EXPECT_EQ(e.data[4], 0) << "no flag while the text is edited in place";
    EXPECT_EQ(e.data[8], 1);
    EXPECT_EQ(e.data[20], 4);
}

// Reads the text stored with the object, not the editor's, so the tests call it after the edit has
// ended.
std::u16string PlainText(Fixture& f, const ObjectRecord& o) {
    std::u16string out;
    richtext::GetObjectPlainText(f.doc, o, out, -1);
    return out;
}

TEST(TextEditing, TypingInTheEditorWindowBecomesTheObjectsText) {
    Fixture f;
    ObjectRecord* box = f.AddBoxPx(100, 100, 200, 80, docmodel::kTextBox);
    ASSERT_EQ(f.layer().TrackTextCursor(box, -1, false), 1);
    richtext::ZTextEdit* editor = f.layer().textHost()->editorWindow();
    ASSERT_TRUE(editor && editor->window());
    EXPECT_TRUE(editor->IsVisible());
    EXPECT_TRUE(editor->window()->HasParent()) << "a child of the page view's window";
    // The layer and its host view convert into each other in both directions.
    EXPECT_EQ(editor->hostView, AsTextHostView(f.layer()));
    EXPECT_EQ(&LayerOfTextHostView(*editor->hostView), &f.layer());
    const RECT placed = editor->window()->WindowRect();
    EXPECT_EQ(placed.left, 100);
    EXPECT_EQ(placed.top, 100);
    EXPECT_EQ(placed.right - placed.left, 200);
    platform::SendEditText(*editor->window(), u"가나 ab");
    EXPECT_FALSE(f.layer().textHost()->Empty());
    // A cancel closes the editor but rolls nothing back: the typed text stays with the box.
    f.Send(kEvCancel);
    EXPECT_FALSE(f.layer().IsEditingText());
    EXPECT_FALSE(editor->IsVisible());
    EXPECT_EQ(PlainText(f, *box), u"가나 ab");

    // Opened again, the editor shows the kept text; emptied, the box stays with no text.
    ASSERT_EQ(f.layer().TrackTextCursor(box, -1, false), 1);
    EXPECT_FALSE(f.layer().textHost()->Empty());
    editor->SelectAll();
    f.layer().textHost()->DeleteSelection();
    EXPECT_TRUE(f.layer().textHost()->Empty());
    f.Send(kEvCancel);
    EXPECT_EQ(PlainText(f, *box), u"");
    EXPECT_EQ(f.doc.currentPage()->objects.size(), 1u);
}

TEST(TextEditing, AnEmptiedShapeTextIsFreedAfterTheEditorLetsGo) {
    Fixture f;
    ObjectRecord* shape = f.AddBoxPx(100, 100, 200, 80);
    ASSERT_EQ(f.layer().TrackTextCursor(shape, -1, false), 1);
    ASSERT_TRUE(shape->textLayout);
    f.Send(kEvCancel);
    EXPECT_FALSE(shape->textLayout) << "the attached text goes with nothing typed";
    // The host is reused for the next object.
    ASSERT_EQ(f.layer().TrackTextCursor(shape, -1, false), 1);
    platform::SendEditText(*f.layer().textHost()->editorWindow()->window(), u"x");
    f.Send(kEvCancel);
    EXPECT_EQ(PlainText(f, *shape), u"x");
}

TEST(TextEditing, AnEditedObjectThatLeftThePageIsLetGoWithoutTouchingIt) {
    Fixture f;
    ObjectRecord* box = f.AddBoxPx(100, 100, 200, 80, docmodel::kTextBox);
    ASSERT_EQ(f.layer().TrackTextCursor(box, -1, false), 1);
    richtext::ZTextEdit* editor = f.layer().textHost()->editorWindow();
    platform::SendEditText(*editor->window(), u"ab");
    // box dangles from here on, so the checks below go through the layer and the editor, which
    // outlive it.
    f.doc.DestroyObject(box, nullptr);  // its live text goes with it
    f.Send(kEvDocumentChanged);
    EXPECT_EQ(f.layer().textEditObject(), nullptr);
    EXPECT_FALSE(f.layer().textHost()->Attached());
    EXPECT_EQ(editor->GetTextDoc(0, 0), nullptr);
    EXPECT_FALSE(editor->IsVisible());
}

TEST(TextEditing, WithoutAHostNothingIsEdited) {
    Fixture f;
    // Replaced before the first edit, because the layer takes its host from this factory; an empty
    // pointer makes the edit refuse.
    f.context->makeTextHost = [] { return std::unique_ptr<TextEditHost>(); };
    ObjectRecord* box = f.AddBoxPx(100, 100, 200, 80, docmodel::kTextBox);
    EXPECT_EQ(f.layer().TrackTextCursor(box, -1, false), 0);
    EXPECT_FALSE(f.layer().IsEditingText());
    EXPECT_EQ(f.Send(kEvCurrentObject), 0);
}

TEST(TextEditing, TheCursorCodeIsKept) {
    Fixture f;
    EXPECT_EQ(f.layer().cursor, -1);
    f.layer().SetCursor(21);
    EXPECT_EQ(f.layer().cursor, 21);
    // Comparing the whole list also shows that the host was told once and not before SetCursor.
    EXPECT_EQ(f.hooks.cursors, std::vector<int>{21});
}

TEST(Tracking, PointerEventsKeepTheLastPointAndThePressIsKeptInDocumentUnits) {
    Fixture f;
    POINT p{250, 260};
    EXPECT_EQ(f.Send(kEvMove, 0, &p), 1);
    ASSERT_TRUE(f.hooks.Last(2));
    // DeviceToDocPoints converts in place, so the copy keeps p in pixels.
    POINT doc = p;
    f.view.DeviceToDocPoints({&doc, 1});
    EXPECT_EQ(f.hooks.Last(2)->point.x, doc.x);
    EXPECT_EQ(f.layer().lastHover.x, 250);
    POINT q{300, 320};
    f.Send(kEvPress, 0, &q);
    // A press is kept twice, in device pixels in handlePress and in document units in trackDoc.
    // lastHover follows it too, also in pixels.
    EXPECT_EQ(f.layer().handlePress.x, 300);
    POINT qd = q;
    f.view.DeviceToDocPoints({&qd, 1});
    EXPECT_EQ(f.layer().trackDoc.x, qd.x);
    EXPECT_EQ(f.layer().trackDoc.y, qd.y);
    EXPECT_EQ(f.layer().lastHover.y, 320);
}

}  // namespace
}  // namespace editing::test
