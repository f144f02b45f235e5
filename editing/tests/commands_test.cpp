/*
 * Tests of the layer's commands on the selection: deleting, nudging, duplicating, changing
 * properties and cropping, with the undo snapshots they leave. Apart from the plain margin check,
 * a test builds a Fixture, puts objects on its page, then sends a key or event or calls the layer,
 * and reads the result from the document, the batches in f.undo, the messages or the hooks. The
 * pointers the Add calls return dangle once their object is deleted, so running numbers needed
 * later are copied beforehand.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "docmodel/bin_cache.h"
#include "docmodel/kwstring.h"
#include "editing/properties.h"
#include "fixture.h"
#include "geometry/tabletool.h"
#include "platform/metafile.h"

namespace editing::test {
namespace {

using docmodel::ObjectRecord;

constexpr uint32_t kVkDelete = 0x2E, kVkEscape = 0x1B, kVkLeft = 0x25, kVkDown = 0x28;

TEST(Commands, DeleteRemovesTheSelectionAfterSnapshottingEachObject) {
    Fixture f;
    ObjectRecord* a = f.AddBoxPx(100, 100, 40, 40);
    ObjectRecord* b = f.AddBoxPx(200, 100, 40, 40);
    ObjectRecord* keep = f.AddBoxPx(300, 100, 40, 40);
    // Copied now because the delete frees a, while its undo entry still has to be matched.
    const int32_t idA = a->runningNumber;
    ObjectRecord* both[] = {a, b};
    f.layer().SetSelection(both, 2);
    // A non-zero start value, so that the reset to 0 expected below can be seen.
    f.tools().subType = 5;
    EXPECT_EQ(f.Key(kVkDelete), 1);
    ASSERT_EQ(f.doc.currentPage()->objects.size(), 1u);
    EXPECT_EQ(f.doc.currentPage()->objects[0].get(), keep);
    EXPECT_EQ(f.layer().selectionCount(), 0);
    EXPECT_EQ(f.tools().subType, 0);
    EXPECT_EQ(f.tools().actionClosed, 1);
    ASSERT_EQ(f.undo.size(), 1u);
    const UndoBatch& batch = f.undo[0];
    EXPECT_EQ(batch.code, kUndoObjectsProperty);
    ASSERT_EQ(batch.count, 2);
    EXPECT_EQ(batch.entries[0].objectId, idA);
    EXPECT_EQ(batch.entries[0].kind, docmodel::kRectangle);
    // The stored size must agree with the bytes really held, and the next line checks that they
    // are more than a small partial record.
    EXPECT_EQ(batch.entries[0].dataSize, batch.entries[0].data.size());
    EXPECT_GE(batch.entries[0].dataSize, 240u) << "the whole object";
    ASSERT_TRUE(f.hooks.Last(10));
    // The hook's value is the number of objects deleted, here both.
    EXPECT_EQ(f.hooks.Last(10)->value, 2);
    EXPECT_EQ(f.Key(kVkDelete), 0) << "nothing left to delete";
}

TEST(Commands, DeletingForgetsWhatTheLayerAndTableToolHeldOfTheObject) {
    Fixture f;
    ObjectRecord* gone = f.AddBoxPx(100, 100, 40, 40);
    ObjectRecord* keep = f.AddBoxPx(300, 100, 40, 40);
    EditingLayer& layer = f.layer();
    // Four of the layer's pointers aim at the object to be deleted, and bandObject at the one that
    // stays. This shows that the delete clears the matching pointers and does not simply reset
    // them all.
    layer.editTable = layer.trackObject = layer.hoverTextObject = layer.hoverTextGroup = gone;
    layer.bandObject = keep;
    // The table tool holds a pointer of its own. A plain box will do here, since only the
    // pointer's identity is checked.
    layer.TableTools().SetCurrentTable(gone);
    layer.SetSelection(&gone, 1);
    EXPECT_EQ(f.Key(kVkDelete), 1);
    EXPECT_EQ(layer.editTable, nullptr);
    EXPECT_EQ(layer.trackObject, nullptr);
    EXPECT_EQ(layer.hoverTextObject, nullptr);
    EXPECT_EQ(layer.hoverTextGroup, nullptr);
    EXPECT_EQ(layer.TableTools().CurrentTable(), nullptr);
    EXPECT_EQ(layer.bandObject, keep);
    EXPECT_EQ(f.Key(kVkDelete), 0) << "the next delete reaches no freed table";
}

// The first pass protects the object itself with bit 64, the second locks its layer; both must end
// in the same message. The Fixture is made inside the loop so that each pass counts its messages
// from zero.
TEST(Commands, LockedOrProtectedObjectsAreReportedAndKept) {
    for (int locked = 0; locked < 2; ++locked) {
        Fixture f;
        ObjectRecord* o = f.AddBoxPx(100, 100, 40, 40);
        if (locked)
            f.doc.SetLayerFlags(0, 1);
        else
            o->protection |= 64;
        f.layer().SetSelection(&o, 1);
        EXPECT_EQ(f.Key(kVkDelete), 0);
        EXPECT_EQ(f.doc.currentPage()->objects.size(), 1u);
        ASSERT_EQ(f.messages.Messages().size(), 1u);
        EXPECT_EQ(f.messages.Messages()[0].stringId, 6958u);
        // A refused delete must not leave an empty batch to undo.
        EXPECT_TRUE(f.undo.empty());
    }
}

TEST(Commands, ArrowsNudgeByTheGridStepOrOnePixelWithControl) {
    Fixture f;
    ObjectRecord* o = f.AddBoxPx(100, 100, 40, 40);
    f.layer().SetSelection(&o, 1);
    EditingLayer::Grid g;
    // The two steps differ, so a nudge that used the wrong axis's step would show.
    g.stepX = 2000;
    g.stepY = 3000;
    f.layer().SetGrid(g);
    const RECT start = o->rect;
    EXPECT_EQ(f.Key(kVkLeft), 1);
    EXPECT_EQ(o->rect.left, start.left - 2000);
    // With Control the move is one pixel on screen, not the 3000 of stepY.
    EXPECT_EQ(f.Key(kVkDown, {.control = true}), 1);
    EXPECT_EQ(o->rect.top, start.top + f.Px(1));
    ASSERT_EQ(f.undo.size(), 2u);
    EXPECT_EQ(f.undo[0].code, kUndoMove);
    // A move keeps a short 16-byte record instead of the whole object that a delete stores.
    EXPECT_EQ(f.undo[0].entries[0].dataSize, 16u);
    // The steps stay set while snapping is off, so this shows that they are then ignored.
    g.snapMode = 0;
    f.layer().SetGrid(g);
    f.Key(kVkLeft);
    EXPECT_EQ(o->rect.left, start.left - 2000 - f.Px(1)) << "grid snapping off: one pixel";
    // Escape answers 0 although it clears the selection, unlike the keys above that answer 1 when
    // they change something.
    EXPECT_EQ(f.Key(kVkEscape), 0);
    EXPECT_EQ(f.layer().selectionCount(), 0) << "Escape clears the selection";
    EXPECT_EQ(f.Key(kVkLeft), 0) << "nothing selected: nothing to nudge";
}

TEST(Commands, DuplicatesTakeTheirSourcesPlaceInTheSelection) {
    Fixture f;
    ObjectRecord* a = f.AddBoxPx(100, 100, 40, 40);
    ObjectRecord* b = f.AddBoxPx(200, 100, 40, 40);
    ObjectRecord* both[] = {a, b};
    f.layer().SetSelection(both, 2);
    EditingLayer::MoveRecord move;
    move.dx = 500;
    move.axes = EditingLayer::MoveRecord::kX | EditingLayer::MoveRecord::kY;
    move.duplicate = true;
    EXPECT_EQ(f.layer().MoveSelectionBy(move), 2);
    ASSERT_EQ(f.doc.currentPage()->objects.size(), 4u);
    // The copy stands at index 0 where a was, so a command that follows acts on the copies.
    ObjectRecord* copy = f.layer().GetSelectedAt(0);
    EXPECT_NE(copy, a);
    // The source keeps its place; only the copy carries the 500 offset.
    EXPECT_EQ(copy->rect.left, a->rect.left + 500);
    EXPECT_FALSE(f.layer().IsSelected(a));
    ASSERT_EQ(f.undo.size(), 1u);
    // Duplicating has its own undo code, with one entry counted for each of the two copies.
    EXPECT_EQ(f.undo[0].code, kUndoDuplicate);
    EXPECT_EQ(f.undo[0].count, 2);
    // The batch ended with its commit: a later add has nowhere to go.
    EXPECT_FALSE(f.layer().batchOpen());
    f.layer().AddToUndoBatch(*a);
    f.layer().CommitUndoBatch();
    EXPECT_EQ(f.undo.size(), 1u);
}

TEST(Commands, TheWorkArrayGrowsInBlocksOf256) {
    Fixture f;
    std::vector<ObjectRecord*> objects;
    // 300 objects overflow a first block of 256, so the capacity must reach the next multiple,
    // 512.
    for (int i = 0; i < 300; ++i) objects.push_back(f.Add(docmodel::kRectangle, {i, 0, i + 10, 10}));
    f.layer().SetSelection(objects.data(), 300);
    EXPECT_EQ(f.layer().CollectChangeableSelection(0), 300);
    EXPECT_EQ(f.layer().workCapacity(), 512);
}

TEST(Commands, AnObjectThatLeftThePageLeavesTheSelectionUntouched) {
    Fixture f;
    ObjectRecord* a = f.AddBoxPx(100, 100, 40, 40);
    ObjectRecord* b = f.AddBoxPx(200, 100, 40, 40);
    ObjectRecord* both[] = {a, b};
    f.layer().SetSelection(both, 2);
    f.doc.DestroyObject(a, nullptr);  // freed behind the layer's back
    // The layer still holds the freed pointer until this event makes it drop objects that are no
    // longer on the page. Nothing after this line may read through a.
    EXPECT_EQ(f.Send(kEvDocumentChanged), 0);
    ASSERT_EQ(f.layer().selectionCount(), 1);
    EXPECT_EQ(f.layer().GetSelectedAt(0), b);
    f.doc.DestroyObject(b, nullptr);
    f.Send(kEvDocumentChanged);
    EXPECT_EQ(f.layer().selectionCount(), 0);
}

// The kind follows from the angles, in tenths of a degree: 0 to 3600 is a full turn, so the pie
// becomes an ellipse. Bit 2048 keeps the second object as it was.
TEST(Commands, PropertyRecordsTurnFullPiesIntoEllipsesAndReportProtection) {
    Fixture f;
    ObjectRecord* pie = f.AddBoxPx(100, 100, 40, 40, docmodel::kPie);
    ObjectRecord* guarded = f.AddBoxPx(200, 100, 40, 40, docmodel::kPie);
    guarded->protection |= 2048;
    ObjectRecord* both[] = {pie, guarded};
    f.layer().SetSelection(both, 2);
    PropertyRecord record;
    record.kind = docmodel::kPie;
    record.startAngle = 0;
    record.endAngle = 3600;
    // The result counts the objects changed, not those selected.
    EXPECT_EQ(f.layer().ApplyObjectProperties(record), 1);
    EXPECT_EQ(pie->kind, docmodel::kEllipse);
    EXPECT_EQ(guarded->kind, docmodel::kPie);
    ASSERT_EQ(f.messages.Messages().size(), 1u);
    // The text opens with the number of objects refused, here one.
    EXPECT_EQ(f.messages.Messages()[0].text.substr(0, 2), u"1개");
    ASSERT_EQ(f.undo.size(), 1u);
    EXPECT_EQ(f.undo[0].code, kUndoSnapshots);
    // The batch counts both objects, the refused one included.
    EXPECT_EQ(f.undo[0].count, 2);
    record.kind = docmodel::kEllipse;
    record.startAngle = 900;
    f.layer().SetSelection(&pie, 1);
    // With the start at 900 and the end still at 3600 the turn is no longer full, so the same
    // record asking for an ellipse yields a pie.
    f.layer().ApplyObjectProperties(record);
    EXPECT_EQ(pie->kind, docmodel::kPie);
    // A locked layer refuses the whole call with its own message, whatever the object's
    // protection.
    f.doc.SetLayerFlags(0, 1);
    EXPECT_EQ(f.layer().ApplyObjectProperties(record), 0);
    EXPECT_EQ(f.messages.Messages().back().stringId, 6961u);
}

TEST(Commands, CropMarginsLeaveAtLeastFivePixels) {
    struct Case {
        std::array<bool, 4> given;
        std::array<int32_t, 4> in, out;
    };
    // For a picture of 100 x 80 the first two margins share the width and the last two the height.
    // 98 is cut to 95 to leave five pixels; with 60 on one side the other gets 100 - 60 - 5 = 35;
    // -4 rises to 0 and 90 falls to 75. The last row already fits and must come back unchanged.
    const std::vector<Case> cases = {
        {{true, false, false, false}, {98, 0, 0, 0}, {95, 0, 0, 0}},
        {{true, true, false, false}, {60, 60, 0, 0}, {60, 35, 0, 0}},
        {{false, false, true, true}, {0, 0, -4, 90}, {0, 0, 0, 75}},
        {{true, true, true, true}, {10, 10, 10, 10}, {10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        std::array<int32_t, 4> m = c.in;
        ClampCropMargins(100, 80, c.given, m);
        EXPECT_EQ(m, c.out);
    }
    std::array<int32_t, 4> m = {3, 3, 3, 3};
    ClampCropMargins(0, 0, {true, true, true, true}, m);
    EXPECT_EQ(m, (std::array<int32_t, 4>{0, 0, 0, 0})) << "a picture without pixels keeps none";
}

TEST(Commands, CroppingMovesThePictureFrameWithItsCrop) {
    Fixture f;
    // A real image file is needed because the crop is limited by the picture's pixel size, which
    // comes from the stored item.
    platform::Bitmap image(100, 80);
    const std::string path = std::string(::testing::TempDir()) + "crop.png";
    ASSERT_TRUE(platform::SavePng(image, path));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    const uint16_t id = f.doc.GetBinCache().AddItem(bytes, 1, 1, docmodel::KWString(), 0);
    // 10000 units over 100 pixels make 100 units a pixel, so the margin of 98, held to 95, moves
    // the left edge to 9500.
    ObjectRecord* picture = f.Add(docmodel::kPicture, {0, 0, 10000, 8000});
    picture->as<docmodel::PictureData>()->itemNumber = id;
    std::array<int32_t, 4> margins{98, 0, 0, 0};
    EXPECT_EQ(f.layer().CropPicture(*picture, {true, false, false, false}, margins), 1);
    EXPECT_EQ(picture->rect.left, 9500) << "95 of 100 pixels cut off the left";
    EXPECT_EQ(picture->rect.right, 10000);
    ObjectRecord* missing = f.Add(docmodel::kPicture, {0, 0, 10000, 8000});
    // No item has this number, so there are no pixels to measure by and the frame must stay where
    // it was.
    missing->as<docmodel::PictureData>()->itemNumber = 999;
    EXPECT_EQ(f.layer().CropPicture(*missing, {true, false, false, false}, margins), 0);
    EXPECT_EQ(missing->rect.left, 0);
}

TEST(Snapshots, SizesByType) {
    Fixture f;
    ObjectRecord* path = f.Add(docmodel::kShape, {0, 0, 100, 100});
    path->as<docmodel::PathData>()->points.resize(7);
    ObjectRecord* rect = f.Add(docmodel::kRectangle, {0, 0, 100, 100});
    ObjectRecord* line = f.Add(docmodel::kLine, {0, 0, 100, 100});
    ObjectRecord* pie = f.Add(docmodel::kPie, {0, 0, 100, 100});
    ObjectRecord* dim = f.Add(docmodel::kDimension, {0, 0, 100, 100});
    ObjectRecord* array = f.Add(docmodel::kArray, {0, 0, 100, 100});
    ObjectRecord* group = f.Add(docmodel::kGroup, {0, 0, 100, 100});
    // Each row gives an object, a snapshot type and the expected bytes. Two rows pair an object
    // with a type that does not fit it, the path with 15 and the rectangle with 11, and expect 0.
    const std::vector<std::tuple<ObjectRecord*, int, int64_t>> cases = {
        {path, 11, 78}, {path, 15, 0}, {rect, 10, 12}, {line, 13, 20}, {pie, 14, 12},
        {dim, 12, 36},  {group, 24, 8}, {array, 25, 40}, {rect, 11, 0}};
    for (auto [object, type, size] : cases)
        EXPECT_EQ(f.layer().BuildSnapshot(nullptr, *object, type, 0), size) << "type " << type;
    std::vector<uint8_t> out(78);
    f.layer().BuildSnapshot(out.data(), *path, 11, 0);
    // Reads the low byte of a little-endian number; the type takes four bytes, so the count starts
    // at offset 4.
    EXPECT_EQ(out[0], 11);
    EXPECT_EQ(out[4], 7) << "the point count follows the type";
}

TEST(Snapshots, SingleObjectBuildersCheckTheKind) {
    Fixture f;
    ObjectRecord* line = f.Add(docmodel::kLine, {0, 0, 100, 100});
    // A builder given the wrong kind must record nothing, not a batch without entries.
    f.layer().RecordUndoRectangle(*line);
    EXPECT_TRUE(f.undo.empty()) << "a line is no rectangle";
    f.layer().RecordUndoLine(*line);
    ASSERT_EQ(f.undo.size(), 1u);
    EXPECT_EQ(f.undo[0].code, kUndoLine);
    // The same 20 bytes that the size table above expects for a line.
    EXPECT_EQ(f.undo[0].entries[0].dataSize, 20u);
}

TEST(ToolState, OneBlockCarriesTheTableToolsModeAndThePendingAction) {
    Fixture f;
    docmodel::DrawToolState& t = f.tools();
    EXPECT_EQ(t.actionKey, docmodel::kNoAction);
    t.toolMode = kModeTable;
    t.SetToolSubType(1);
    // Opened by hand so that the check has something to close; the next lines expect it to answer
    // 0 and set this back to 1.
    t.actionClosed = 0;
    EXPECT_EQ(docmodel::CUndoRecorder::CheckAction(t, docmodel::kNoAction, kModeTable, 1, 0), 0);
    EXPECT_EQ(t.actionClosed, 1);
    EXPECT_EQ(t.actionKey, docmodel::kNoAction) << "no action is ever pending";
    EXPECT_EQ(f.Send(kEvBandQuery), 28) << "the table tool reads the pen sub-type";
}

// The animation order after deleting the first of three animated objects and after duplicating one:
// the others keep their places, a copy follows them.
TEST(Commands, DeletingAndDuplicatingRebuildTheAnimationOrder) {
    Fixture f;
    std::vector<ObjectRecord*> boxes;
    for (int i = 0; i < 3; ++i) {
        ObjectRecord* o = f.AddBoxPx(100 + 80 * i, 100, 60, 60);
        o->effect.emplace();
        // The order is kept for animated objects, so each box needs an effect with this flag
        // before it is listed.
        o->effect->flags = 1;
        boxes.push_back(o);
    }
    // A reference to the page's own list, so the checks below see the rebuilt order without
    // fetching it again.
    std::vector<int32_t>& order = f.doc.currentPage()->animationOrder;
    // Deliberately not the order of creation: a rebuild that just followed the page's objects
    // would give second before third and fail.
    order = {boxes[2]->runningNumber, boxes[0]->runningNumber, boxes[1]->runningNumber};
    const int32_t second = boxes[1]->runningNumber, third = boxes[2]->runningNumber;
    f.layer().SetSelection(&boxes[0], 1);
    ASSERT_EQ(f.layer().DeleteSelection(), 1);
    EXPECT_EQ(order, (std::vector<int32_t>{third, second}));

    f.layer().SetSelection(&boxes[1], 1);
    EditingLayer::MoveRecord copy;
    copy.dx = copy.dy = f.Px(20);
    copy.axes = EditingLayer::MoveRecord::kX | EditingLayer::MoveRecord::kY;
    copy.duplicate = true;
    ASSERT_EQ(f.layer().MoveSelectionBy(copy), 1);
    const ObjectRecord* made = f.layer().GetSelectedAt(0);
    ASSERT_NE(made, boxes[1]);
    // The source keeps its place in the middle and the copy is appended after it, not put at the
    // copy's place in the selection.
    EXPECT_EQ(order, (std::vector<int32_t>{third, second, made->runningNumber}));
}

// Mask 0x40 gives the style block to the text; any masked change gives the record's shadow, one
// without offsets taking it off, and a record without a shadow leaves the object's own.
TEST(Commands, PropertyRecordsKeepAShadowTheyDoNotCarry) {
    docmodel::ShadowRecord own;
    own.xOffset = own.yOffset = 300;
    docmodel::ShadowRecord other;
    other.xOffset = 700;
    const struct {
        uint32_t mask;
        std::optional<docmodel::ShadowRecord> shadow;
        int32_t expectX;  // 0: no shadow left
        bool styled;
    } cases[] = {{kPropColour, std::nullopt, 300, false},
                 {kPropColour, other, 700, false},
                 {kPropStyle, std::nullopt, 300, true},
                 {kPropStyle, docmodel::ShadowRecord{}, 0, true}};
    for (const auto& c : cases) {
        Fixture f;
        ObjectRecord* box = f.AddBoxPx(100, 100, 120, 60, docmodel::kTextBox);
        // The shadow is kept in the optional transform, which must exist before one can be set.
        box->transform.emplace();
        box->transform->shadow = own;
        f.layer().SetSelection(&box, 1);
        PropertyRecord r;
        r.mask = c.mask;
        r.shadow = c.shadow;
        docmodel::FillRecord red;
        docmodel::SolidFill solid;
        solid.color.entry = {220, 0, 0, 0, 1, 0, 0};
        red.body = solid;
        // The red fill is in the record in all four cases, so whether the box turns red depends on
        // the mask alone.
        r.style = red;
        ASSERT_EQ(f.layer().ApplyObjectProperties(r), 1) << c.mask;
        // Removing the shadow may take the transform with it, so a missing transform also counts
        // as no shadow.
        const auto& shadow = box->transform ? box->transform->shadow : std::nullopt;
        EXPECT_EQ(shadow ? shadow->xOffset : 0, c.expectX) << c.mask;
        const auto* fill = std::get_if<docmodel::SolidFill>(&box->as<docmodel::TextBoxData>()->fill.body);
        EXPECT_EQ(fill && fill->color.entry.red == 220, c.styled) << c.mask;
    }
}

}  // namespace
}  // namespace editing::test
