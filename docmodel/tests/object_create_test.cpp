/*
 * Tests the functions that make ready-to-use objects for a document: tables, connectors, text
 * boxes, media, OLE objects, action buttons and shapes from catalogue files. The Create functions
 * return an object the caller owns, while the Add functions put it on the current page and return
 * a borrowed pointer, or null on failure. Some of them also write the final frame back into the
 * caller's rectangle. The catalogue test first writes small library files to a scratch folder and
 * then reaches them through the global catalogue pointer.
 */
#include "docmodel/object_create.h"
#include "docmodel/native_reader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "docmodel/catalogues.h"
#include "docmodel/environment.h"
#include "docmodel/tests/support/native_composer.h"
#include "docmodel/tests/support/test_text_services.h"
#include "platform/tests/scratch.h"
#include "docmodel/object_ops.h"

namespace docmodel {
namespace {

struct Doc {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    // Reset has to come first: it gives the document the current page that the Add functions
    // append to.
    Doc() { doc.Reset(0); }
};

TEST(ObjectCreation, TableCellsAndBorderStyles) {
    Doc d;
    // The last two arguments are columns and rows. Cells run row by row, so cell 3 starts the
    // second row, and its height is 601 / 2 = 300, cut down.
    ObjectPtr t = CreateTableObject(d.doc, {0, 0, 1000, 600}, 0, 3, 2);
    const auto* data = t->as<TableData>();
    ASSERT_EQ(data->cells.size(), 6u);
    // Cells fall short of the frame: three of 333 in 1001, relative to the table's corner.
    EXPECT_EQ(data->cells[2].rect, (RECT{666, 0, 999, 300}));
    EXPECT_EQ(data->cells[3].rect, (RECT{0, 300, 333, 600}));
    // The plain area starts at record offset 80, so this reads the 16-bit value at offset 92, low
    // byte first. It holds the width with both edges counted: 1000 - 0 + 1 = 1001.
    EXPECT_EQ(t->areaPlain[92 - 80] | (t->areaPlain[93 - 80] << 8), 1001);
    EXPECT_TRUE(CreateTableObject(d.doc, {0, 0, 10, 10}, 0, 0, 3)->as<TableData>()->cells.empty());

    // Position of each line in a cell's lines. The fifth one carries the diagonal.
    enum { kLeft, kTop, kRight, kBottom, kFifth };
    // Per style: widths and styles of (row 0 top, row 1 top, last row bottom, column 1 right), then
    // whether the first cell has the diagonal and its width.
    struct Case {
        int style;
        int32_t top0, top1, bottomLast, right1;
        uint16_t sTop0, sTop1, sBottomLast, sRight1;
        bool diagonal;
        int32_t diagonalWidth;
    } cases[] = {
        {0, 645, 645, 645, 645, 1, 1, 1, 1, false, 0},
        {1, 1290, 1290, 1290, 645, 1, 1, 1, 1, false, 0},
        {2, 1290, 1290, 1290, 1290, 1, 1, 1, 1, false, 0},
        {3, 645, 645, 645, 645, 1, 1, 1, 4, false, 0},
        {4, 645, 645, 645, 645, 1, 4, 1, 4, false, 0},
        {5, 645, 645, 645, 645, 4, 4, 4, 4, false, 0},
        {6, 645, 645, 645, 645, 1, 1, 1, 1, true, 645},
        {7, 1290, 1290, 1290, 645, 1, 1, 1, 1, true, 1290},
        {8, 1290, 1290, 1290, 1290, 1, 1, 1, 1, true, 1290},
        {9, 645, 645, 645, 645, 1, 1, 1, 4, true, 645},
        {10, 645, 645, 645, 645, 1, 4, 1, 4, false, 0},
        {11, 645, 645, 645, 645, 4, 4, 4, 4, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        ObjectPtr table = CreateTableObject(d.doc, {0, 0, 3000, 3000}, c.style, 3, 3);
        // In a 3 by 3 table cell 0 is the top left, 1 the middle of the top row, 3 the start of
        // the second row and 6 the start of the last.
        const auto& cells = table->as<TableData>()->cells;
        EXPECT_EQ(cells[0].lines[kTop].width, c.top0);
        EXPECT_EQ(cells[0].lines[kTop].style, c.sTop0);
        EXPECT_EQ(cells[3].lines[kTop].width, c.top1);
        EXPECT_EQ(cells[3].lines[kTop].style, c.sTop1);
        EXPECT_EQ(cells[6].lines[kBottom].width, c.bottomLast);
        EXPECT_EQ(cells[6].lines[kBottom].style, c.sBottomLast);
        EXPECT_EQ(cells[1].lines[kRight].width, c.right1);
        EXPECT_EQ(cells[1].lines[kRight].style, c.sRight1);
        EXPECT_EQ((cells[0].flags & 0x10) != 0, c.diagonal);
        if (c.diagonal) EXPECT_EQ(cells[0].lines[kFifth].width, c.diagonalWidth);
        // The last cell has all four low flag bits, the centre cell only 0x03. They are masked so
        // that the diagonal's bit 0x10 does not disturb the comparison.
        EXPECT_EQ(cells[8].flags & 0x0F, 0x0F);
        EXPECT_EQ(cells[4].flags & 0x0F, 0x03);
    }
}

// Code 0 keeps the line ends of the document's defaults. The others override them: 1 clears both,
// 2 sets only the far end and 3 sets both. The expected values for 0 are read from the document,
// so the test holds whatever the defaults are.
TEST(ObjectCreation, ConnectorArrowCodes) {
    Doc d;
    LineRecord defaults;
    d.doc.defaultProperties().GetLineDefaults(defaults);
    struct Case {
        uint16_t code;
        uint8_t start, end;
    } cases[] = {{0, defaults.startEnd, defaults.endEnd}, {1, 0, 0}, {2, 0, 9}, {3, 9, 9}};
    for (const auto& c : cases) {
        ObjectPtr conn = CreateConnectorObject(d.doc, {nullptr, 1, 2, 0}, {nullptr, 30, 40, 0}, 2, c.code);
        const auto* data = conn->as<ConnectorData>();
        EXPECT_EQ(data->line.startEnd, c.start) << c.code;
        EXPECT_EQ(data->line.endEnd, c.end) << c.code;
        // With no objects at its ends, the connector's frame simply spans its two end points.
        EXPECT_EQ(conn->frame, (RECT{1, 2, 30, 40}));
        EXPECT_EQ(data->style, 2);
        EXPECT_EQ(conn->state, 1);
    }
    // Ends that are objects take the connector into their connection lists.
    ObjectRecord* a = AddRectObject(d.doc, {0, 0, 10, 10}, false);
    ObjectRecord* b = AddRectObject(d.doc, {20, 0, 30, 10}, false);
    ObjectRecord* conn = AddConnectorObject(d.doc, {a, 10, 5, 1}, {b, 20, 5, 3}, 0, 2);
    ASSERT_TRUE(conn && a->link && b->link);
    EXPECT_EQ(a->link->connections[0].connector.object, conn);
    // The counterpart of b is a: each joined object learns of the connector and of the object at
    // the far end.
    EXPECT_EQ(b->link->connections[0].counterpart.object, a);
}

TEST(ObjectCreation, TextBoxesAndMediaDefaults) {
    Doc d;
    // A rectangle without width or height asks for the default size. The box becomes 28800 wide
    // and 7200 high from the same corner: 100 + 28800 = 28900 and 200 + 7200 = 7400.
    RECT r{100, 200, 100, 200};
    ObjectRecord* box = AddTextObject(d.doc, r, "Hello");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->frame, (RECT{100, 200, 28900, 7400}));
    EXPECT_EQ(r, box->frame);  // the caller's rectangle follows
    const auto* t = box->as<TextBoxData>();
    EXPECT_EQ(t->text.length, 5);
    // Two bytes more are held than the length of 5 counts, so the vector's size must not be taken
    // for the text length.
    EXPECT_EQ(t->text.bytes.size(), 7u);
    EXPECT_EQ(t->fill.type(), 1);
    const InsetBlock& in = t->frame->insets;
    EXPECT_EQ((RECT{in.left, in.top, in.right, in.bottom}), (RECT{1613, 839, 1613, 839}));
    RECT empty{0, 0, 50, 50};
    EXPECT_TRUE(CreateTextObject(d.doc, empty, "")->as<TextBoxData>()->text.bytes.empty());

    RECT sound{0, 0, 5000, 5000};
    // The kind follows from the file name. This file does not exist and the object is still made,
    // but the requested 5000 by 5000 gives way to a fixed 16384 square.
    ObjectPtr s = CreateObjectFromFile(d.doc, "/nowhere/ding.wav", -1, sound, true, nullptr);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, kSound);
    EXPECT_EQ(s->frame, (RECT{0, 0, 16384, 16384}));
    EXPECT_EQ(sound, s->frame);
    // A sound arrives with an action already attached, so its table has a first entry without any
    // call to SetObjectAction here.
    ASSERT_TRUE(s->actions);
    EXPECT_EQ(s->actions->entries[0].event, 2);
    EXPECT_EQ(s->actions->entries[0].kind, 5);
    RECT other{0, 0, 10, 10};
    // An extension that is no known media type gives no object.
    EXPECT_FALSE(CreateObjectFromFile(d.doc, "notes.txt", -1, other, true, nullptr));
    ObjectPtr pic = CreateObjectFromFile(d.doc, "C:\\pics\\photo.png", -1, other, false, nullptr);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->kind, kPicture);
    EXPECT_EQ(*pic->as<PictureData>()->path, u"C:\\pics\\photo.png");
}

TEST(ObjectCreation, AnOleObjectStandsOnItsItem) {
    Doc d;
    const RECT r{0, 0, 8000, 6000};
    // The item number 7 is kept in the object and can be read back with OleItemId; the given
    // rectangle becomes the frame unchanged.
    ObjectPtr ole = CreateOleObject(d.doc, 7, &r);
    ASSERT_TRUE(ole);
    EXPECT_EQ(ole->kind, kOle);
    EXPECT_EQ(OleItemId(*ole), 7);
    EXPECT_EQ(ole->frame, r);
}

TEST(ObjectCreation, AddFormsRefuseAFullPage) {
    Doc d;
    PageRecord& page = *d.doc.currentPage();
    // Filling the list directly gets the page to its limit without running the creation code for
    // each object.
    for (int i = 0; i < kMaxPageObjects; ++i) page.objects.push_back(CreateDrawObject(0));
    EXPECT_EQ(AddRectObject(d.doc, {0, 0, 1, 1}, false), nullptr);
    EXPECT_EQ(page.objectCount(), kMaxPageObjects);
}

TEST(ObjectCreation, ActionButtonFaceAndBevel) {
    Doc d;
    RECT r{0, 0, 1000, 1000};
    // With -1 the button gets no face, so its inner group has only the bevel. A catalogue button,
    // tested below, has the face as a fifth member.
    ObjectPtr b = CreateActionButton(d.doc, -1, &r);
    const auto* inner = b->as<ActionButtonData>()->inner.get();
    ASSERT_TRUE(inner);
    const auto& members = inner->as<GroupData>()->members;
    ASSERT_EQ(members.size(), 4u);  // the bevel's four strips
    // One shade per strip, in member order, so the order in which the strips are added matters.
    static constexpr int16_t kShades[] = {228, 28, 178, 78};
    for (size_t i = 0; i < 4; ++i) {
        const auto* p = members[i]->as<PathData>();
        ASSERT_EQ(p->points.size(), 5u);
        EXPECT_EQ(p->points.back().flags, 0x201A);
        EXPECT_EQ(std::get<SolidFill>(p->fill.body).value16, kShades[i]);
    }
}

TEST(ObjectCreation, CatalogueObjectsComeFromLibraryBlobs) {
    ScratchFolder dir;
    const auto program = dir.path() / "program";
    using native_test::Shape;
    native_test::ObjectChunk connector(17, {0, 0, 10, 10});
    // The two ends are stored as one-based places in the library page: 1 is the first shape and 2
    // the second.
    connector.Set32(114, 1);
    connector.Set32(130, 2);
    const auto lib = native_test::Library(514, {{Shape(2, {0, 0, 100, 100}), Shape(3, {200, 0, 300, 100}), connector}});
    dir.Write("program/Diagram/flow.clb", std::string(lib.begin(), lib.end()));
    // The list names the library files of the Diagram folder; the position in it is what callers
    // pass as the catalogue entry.
    dir.Write("program/Diagram/shapelist", "flow.clb\n");
    const auto button = native_test::Library(514, {{Shape(2, {0, 0, 100, 100})}});
    dir.Write("program/Button/b.clb", std::string(button.begin(), button.end()));
    Catalogues cats(program, {});
    // The global holds a plain pointer to this local object, so it has to be cleared again before
    // cats goes out of scope.
    CurrentCatalogues() = &cats;
    Doc d;
    RECT r{0, 0, 3000, 3000};
    ObjectRecord* made = AddObjectOfClass(d.doc, 0, 0, &r);
    ASSERT_TRUE(made);
    const auto* members = GroupMembers(*made);
    ASSERT_TRUE(members);
    // The three chunks of the library page come back as one group in their stored order.
    ASSERT_EQ(members->size(), 3u);
    // The connector's ends are the restored objects, not the library's.
    const auto* c = (*members)[2]->as<ConnectorData>();
    EXPECT_EQ(c->start.object.object, (*members)[0].get());
    EXPECT_EQ(c->end.object.object, (*members)[1].get());
    FillRecord defaults;
    d.doc.defaultProperties().GetFillDefaults(defaults);
    // The shape takes on the fill type of the document's defaults.
    EXPECT_EQ(ObjectFill(*(*members)[0])->type(), defaults.type());
    EXPECT_FALSE(CreateObjectOfClass(d.doc, 5, 0, &r));   // no such page
    EXPECT_FALSE(CreateObjectOfClass(d.doc, -1, 0, &r));
    EXPECT_FALSE(CreateObjectOfClass(d.doc, 0, 7, &r));   // no such catalogue entry

    ObjectPtr b = CreateObjectOfClass(d.doc, 0, kClassActionButton, &r);
    ASSERT_TRUE(b);
    EXPECT_EQ(GroupMembers(*b->as<ActionButtonData>()->inner)->size(), 5u);  // the face and four strips
    CurrentCatalogues() = nullptr;
}

}  // namespace
}  // namespace docmodel
