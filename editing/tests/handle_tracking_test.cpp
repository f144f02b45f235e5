// Hover over handles and handle drags through the common handler.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "docmodel/bin_cache.h"
#include "editing/tests/fixture.h"
#include "docmodel/kwstring.h"
#include "platform/metafile.h"
#include "editing/src/tool_states.h"
#include "editing/src/tools.h"
#include "geometry/presetshape.h"

namespace {

using editing::test::Fixture;

// Sets the mode directly, without the tool-entered event that Mode() sends, so a test that needs
// that event sends it itself.
struct HandleFixture : Fixture {
    HandleFixture() {
        tools().toolMode = editing::kModeSelect;
    }
    // Hides the stepped Drag of Fixture: there is one move, straight to the target. Tests usually
    // send a hover move first, so that trackHandle already names the handle when the press
    // arrives.
    void Drag(POINT from, POINT to, uint32_t flags = 0) {
        Send(editing::kEvPress, flags, &from);
        Send(editing::kEvMove, flags, &to);
        Send(editing::kEvRelease, flags, &to);
    }
};

TEST(HandleTracking, AHandleIsHitWithinFourPixelsOnBothAxes) {
    const struct {
        int offset;
        bool hit;
    } cases[] = {{0, true}, {4, true}, {5, false}};
    // A new fixture for each offset keeps a handle found by one case from still being set in the
    // next. The offset goes on both axes: 4 pixels right and down still hits, 5 does not.
    for (const auto& c : cases) {
        HandleFixture f;
        docmodel::ObjectRecord* box = f.AddBoxPx(100, 100, 80, 40);
        f.layer().SetSelection(&box, 1);
        const POINT corner = f.ToDevice({box->rect.right, box->rect.bottom});
        POINT p{corner.x + c.offset, corner.y + c.offset};
        f.Send(editing::kEvMove, 0, &p);
        EXPECT_EQ(f.layer().trackHandle == editing::kHandleBottomRight, c.hit) << c.offset;
        // Checked just for hits, because without one the cursor list may be empty and back() would
        // be undefined.
        if (c.hit) EXPECT_EQ(f.hooks.cursors.back(), 8);
    }
}

TEST(HandleTracking, DraggingTheRightEdgeResizesAndLeavesNoFeedback) {
    HandleFixture f;
    docmodel::ObjectRecord* box = f.AddBoxPx(100, 100, 80, 40);
    f.layer().SetSelection(&box, 1);
    const RECT before = box->rect;
    const POINT right = f.ToDevice({box->rect.right, (box->rect.top + box->rect.bottom) / 2});
    f.Send(editing::kEvMove, 0, const_cast<POINT*>(&right));
    // The pointer also moves 10 pixels down, which a right-edge handle has to ignore: left and top
    // stay where they were.
    POINT to{right.x + 40, right.y + 10};
    f.Drag(right, to);
    EXPECT_GT(box->rect.right, before.right);
    EXPECT_EQ(box->rect.left, before.left);
    EXPECT_EQ(box->rect.top, before.top);
    EXPECT_EQ(f.layer().trackState, editing::kTrackIdle);
    // Drag feedback is drawn over the backing image in what the window shows, so equal bits mean
    // that nothing of it is left on screen. The other drag tests end with the same check.
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
}

TEST(HandleTracking, ALineEndFollowsThePointer) {
    HandleFixture f;
    const int32_t u = f.Px(100);
    docmodel::ObjectRecord* line = f.Add(docmodel::kLine, {u, u, 3 * u, u});
    f.layer().SetSelection(&line, 1);
    POINT end = f.ToDevice({3 * u, u});
    f.Send(editing::kEvMove, 0, &end);
    ASSERT_EQ(f.layer().trackHandle, editing::kHandleEnd);
    // The start at (100, 100) pixels stays fixed while the end goes from (300, 100) to (300, 150),
    // so the rectangle grows downwards and its left side keeps its value.
    f.Drag(end, {end.x, end.y + 50});
    EXPECT_GT(line->rect.bottom, u);
    EXPECT_EQ(line->rect.left, u);
}

}  // namespace

namespace {

TEST(CropTool, ResizesBoxesByTheirHandlesAndSelectsElsewhere) {
    HandleFixture f;
    f.tools().toolMode = editing::kModeCrop;
    docmodel::ObjectRecord* box = f.AddBoxPx(100, 100, 80, 40);
    f.layer().SetSelection(&box, 1);
    // The fixture changed the mode without an event, so the tool is entered here by hand; this is
    // what sets cursor 35.
    f.Send(editing::kEvToolEntered);
    EXPECT_EQ(f.hooks.cursors.back(), 35);
    const RECT before = box->rect;
    POINT right = f.ToDevice({box->rect.right, (box->rect.top + box->rect.bottom) / 2});
    f.Send(editing::kEvPress, 0, &right);
    EXPECT_EQ(f.layer().trackState, editing::kTrackCrop);
    POINT to{right.x + 30, right.y};
    f.Send(editing::kEvMove, 0, &to);
    f.Send(editing::kEvRelease, 0, &to);
    EXPECT_GT(box->rect.right, before.right);
    EXPECT_EQ(f.layer().trackState, editing::kTrackIdle);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
    // (600, 600) is well away from the box, so the click selects nothing and clears the selection
    // even in crop mode.
    f.Click({600, 600});
    EXPECT_EQ(f.layer().selectionCount(), 0);
}

TEST(CropTool, AnEdgeMoved16384UnitsInwardAtScaleOneCropsNinetySixPixels) {
    HandleFixture f;
    f.tools().toolMode = editing::kModeCrop;
    platform::Bitmap image(960, 480);
    const std::string path = std::string(::testing::TempDir()) + "crop_tool.png";
    ASSERT_TRUE(platform::SavePng(image, path));
    // The cache is given encoded file bytes, so the blank bitmap takes a detour through a PNG in
    // the temporary directory.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    const uint16_t id = f.doc.GetBinCache().AddItem(bytes, 1, 1, docmodel::KWString(), 0);
    // At its natural size: 960 pixels at 96 per inch, less one unit for the included right edge.
    docmodel::ObjectRecord* picture = f.Add(docmodel::kPicture, {0, 0, 163839, 81919});
    picture->as<docmodel::PictureData>()->itemNumber = id;
    f.layer().SetSelection(&picture, 1);
    f.Send(editing::kEvToolEntered);
    // The middle of the left edge: 480 pixels are 81920 units high, and half of that is 40960.
    POINT left = f.ToDevice({0, 40960});
    f.Send(editing::kEvMove, 0, &left);
    f.Send(editing::kEvPress, 0, &left);
    ASSERT_EQ(f.layer().trackState, editing::kTrackCrop);
    // One inch inwards. The 960 pixels cover 163840 units, about 170.67 units each, so 16384 units
    // come to 96 image pixels. Going through device pixels may round, hence the tolerance of 1
    // below.
    POINT to = f.ToDevice({16384, 40960});
    f.Send(editing::kEvMove, 0, &to);
    f.Send(editing::kEvRelease, 0, &to);
    RECT crop{};
    f.doc.GetBinCache().FindItem(id)->GetCropRect(crop);
    EXPECT_NEAR(crop.left, 96, 1);
    EXPECT_EQ(crop.top, 0);
    EXPECT_GT(picture->rect.left, 0);
}

}  // namespace

namespace {

// A preset shape (kind 24) of the given type over the device box.
docmodel::ObjectRecord* AddPreset(Fixture& f, int type, int x, int y, int w, int h) {
    docmodel::ObjectRecord* o = f.AddBoxPx(x, y, w, h, docmodel::kPreset);
    auto* p = o->as<docmodel::PresetData>();
    p->shapeType = static_cast<int16_t>(type);
    p->shapeRect = o->rect;
    geometry::GetPresetShapeDefaultAdjusts(p->shapeType, p->adjust);
    // AddBoxPx already computed the geometry once, before the type, the shape box and the adjust
    // values were set; this second pass takes them into account.
    geometry::UpdateObjectGeometry(*o, true, true);
    return o;
}

// The device position of the object's handle with this code.
POINT HandleAt(Fixture& f, docmodel::ObjectRecord& o, uint16_t code) {
    editing::HandleRecord h;
    // The handle list is built anew on each call, so after a drag this gives the handle's new
    // position.
    const int n = f.layer().BuildDrawPath(o, h);
    for (int i = 0; i < n; ++i)
        if (h.points[i].code == code) return f.ToDevice({h.points[i].x, h.points[i].y});
    // The test is marked as failed but goes on, with (0, 0) as the position.
    ADD_FAILURE() << "no handle " << code;
    return {};
}

// Whether the overlay shows anything over the backing image along the device segment.
bool FeedbackAlong(Fixture& f, POINT a, POINT b) {
    const platform::Bitmap shown = f.window->Shown();
    const platform::Bitmap& backing = f.window->Backing();
    // Takes 33 samples including both ends, and one differing pixel is enough. Over 200 pixels the
    // samples are about 6 apart, so a thin line crossing the segment can slip through; choose
    // segments that run along the expected line.
    for (int i = 0; i <= 32; ++i) {
        const int x = a.x + (b.x - a.x) * i / 32, y = a.y + (b.y - a.y) * i / 32;
        if (shown.GetPixel(x, y) != backing.GetPixel(x, y)) return true;
    }
    return false;
}

TEST(HandleTracking, APresetAdjustHandleShowsTheShapeAndSetsItsValue) {
    HandleFixture f;
    docmodel::ObjectRecord* arrow = AddPreset(f, 13, 100, 100, 200, 100);  // right arrow
    f.layer().SetSelection(&arrow, 1);
    const auto before = arrow->as<docmodel::PresetData>()->adjust;
    POINT handle = HandleAt(f, *arrow, 0x8100);
    f.Send(editing::kEvMove, 0, &handle);
    ASSERT_EQ(f.layer().trackHandle, 0x8100);
    EXPECT_EQ(f.hooks.cursors.back(), 32);
    POINT to{handle.x - 60, handle.y};
    f.Send(editing::kEvPress, 0, &handle);
    f.Send(editing::kEvMove, 0, &to);
    // The outline drawn is the arrow's head starting where the handle is held.
    EXPECT_TRUE(FeedbackAlong(f, {to.x, 100}, {to.x, 120}));
    f.Send(editing::kEvRelease, 0, &to);
    EXPECT_NE(arrow->as<docmodel::PresetData>()->adjust, before);
    // The press, move and release together make one undo batch.
    EXPECT_EQ(f.undo.size(), 1u);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
}

TEST(HandleTracking, SomePresetShapesKeepTheirBoxWhenItsEdgeIsDraggedAcross) {
    const struct {
        int type;
        bool keeps;
    } cases[] = {{61, true}, {13, false}};
    for (const auto& c : cases) {
        HandleFixture f;
        docmodel::ObjectRecord* shape = AddPreset(f, c.type, 100, 100, 200, 100);
        f.layer().SetSelection(&shape, 1);
        POINT right = HandleAt(f, *shape, editing::kHandleRight);
        f.Send(editing::kEvMove, 0, &right);
        // The box spans 100 to 300 across, so a pointer at 40 is 60 pixels beyond the opposite
        // edge.
        f.Drag(right, {40, right.y});
        RECT r = shape->rect;
        // Dragging an edge across the other can leave left greater than right, so the rectangle is
        // put in order before its sides are compared.
        geometry::NormalizeRect(r);
        if (c.keeps) {
            EXPECT_EQ(r.left, f.view.DeviceToDoc(100)) << c.type;
            // The shape that keeps its box stops at a width of about 8 pixels, with 5 to 11
            // accepted, and its left side does not move.
            EXPECT_NEAR(r.right - r.left, f.Px(8), f.Px(3)) << c.type;
        } else {
            // 80 lies between the old left side at 100 and the pointer at 40, so passing it proves
            // that the box went across without fixing the exact position.
            EXPECT_LT(r.left, f.view.DeviceToDoc(80)) << c.type;
        }
    }
}

TEST(HandleTracking, AConnectorSegmentDragShowsTheRouteWithTheSegmentMoved) {
    HandleFixture f;
    docmodel::ObjectRecord* a = f.AddBoxPx(100, 100, 80, 60);
    docmodel::ObjectRecord* b = f.AddBoxPx(400, 200, 80, 60);
    f.tools().toolMode = 14;
    f.tools().subType = 9;  // elbow
    f.Send(editing::kEvToolEntered);
    // The middle of the first box's right side and of the second box's left side, so both ends
    // attach. The elbow between them has its upright segment between y = 130 and y = 230.
    POINT from{180, 130}, to{400, 230};
    f.Drag(from, to);
    ASSERT_EQ(f.layer().selectionCount(), 1);
    docmodel::ObjectRecord* conn = f.layer().GetSelectedAt(0);
    ASSERT_EQ(conn->kind, docmodel::kConnector);
    ASSERT_EQ(conn->as<docmodel::ConnectorData>()->start.object.object, a);
    ASSERT_EQ(conn->as<docmodel::ConnectorData>()->end.object.object, b);
    // The connector tool gets its leaving event while its mode is still set, before the mode is
    // switched by hand.
    f.Send(editing::kEvToolLeft);
    f.tools().toolMode = editing::kModeSelect;
    POINT handle = HandleAt(f, *conn, 256);
    f.Send(editing::kEvMove, 0, &handle);
    ASSERT_EQ(f.layer().trackHandle, 256);
    POINT moved{handle.x + 40, handle.y};
    f.Send(editing::kEvPress, 0, &handle);
    f.Send(editing::kEvMove, 0, &moved);
    // Sampling from 140 to 220 stays clear of the level parts of the route at 130 and 230, so what
    // is found belongs to the upright segment.
    EXPECT_TRUE(FeedbackAlong(f, {moved.x, 140}, {moved.x, 220})) << "the moved middle segment";
    EXPECT_FALSE(FeedbackAlong(f, {handle.x, 140}, {handle.x, 220})) << "not the old one";
    f.Send(editing::kEvRelease, 0, &moved);
    // The handle is read from the stored route again, so this shows that the release kept what the
    // feedback displayed.
    EXPECT_EQ(HandleAt(f, *conn, 256).x, moved.x);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
}

}  // namespace

namespace {

TEST(HandleTracking, AnExtensionHandleShowsTheParallelThroughThePointer) {
    HandleFixture f;
    // Added with an empty rectangle, since a dimension is placed by its start, end and extensions.
    // Those are filled in below, and the geometry has to be computed again after them.
    docmodel::ObjectRecord* dim = f.Add(docmodel::kDimension, {});
    auto* d = dim->as<docmodel::DimensionData>();
    POINT a{100, 200}, b{300, 200};
    f.view.DeviceToDocPoints({&a, 1});
    f.view.DeviceToDocPoints({&b, 1});
    d->start = a;
    d->end = b;
    d->extensions = {f.Px(20), f.Px(10), f.Px(10), f.Px(20)};
    geometry::UpdateObjectGeometry(*dim, true, true);
    f.layer().SetSelection(&dim, 1);
    POINT handle = HandleAt(f, *dim, 256);
    f.Send(editing::kEvMove, 0, &handle);
    ASSERT_EQ(f.layer().trackHandle, 256);
    // The handle may lie on either side of the measured line at y = 200; the pointer goes 30
    // pixels further out on whichever side it is.
    const int away = handle.y > 200 ? 30 : -30;
    POINT to{handle.x, handle.y + away};
    f.Send(editing::kEvPress, 0, &handle);
    f.Send(editing::kEvMove, 0, &to);
    EXPECT_TRUE(FeedbackAlong(f, {120, to.y}, {280, to.y}));
    f.Send(editing::kEvRelease, 0, &to);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
}

TEST(HandleTracking, ATextOutlineHandleShowsTheOutlineFittedToTheNewBox) {
    HandleFixture f;
    POINT a{100, 100}, b{200, 150};
    f.view.DeviceToDocPoints({&a, 1});
    f.view.DeviceToDocPoints({&b, 1});
    docmodel::ObjectRecord* text = f.Add(docmodel::kText, {a.x, a.y, b.x, b.y});
    // Set once more after Add has run its geometry pass, so that the box is exactly the 100 x 50
    // pixels the positions below count on.
    text->rect = {a.x, a.y, b.x, b.y};
    // A 60 x 20 pixel outline somewhere else: it is placed on the object's left edge and middle.
    const int32_t w = f.Px(60), h = f.Px(20), x0 = 5000, y0 = 90000;
    text->as<docmodel::TextData>()->points.points = {
        {x0, y0, 3}, {x0 + w, y0, 2}, {x0 + w, y0 + h, 2}, {x0, y0 + h, 2}, {x0, y0, 0x2000 | 0x18}};
    const RECT before = text->rect;
    editing::EditingLayer& layer = f.layer();
    layer.SetSelection(&text, 1);
    // No hover or press event comes first, so the fields that the tracking functions read are
    // filled by hand. The grab point (160, 125) is the middle of the outline's right edge: 100 +
    // 60 across, and half of the 50-pixel box down.
    layer.trackObject = text;
    layer.trackHandle = 0x2000 | editing::kHandleRight;
    layer.handle = {160, 125};
    ASSERT_TRUE(editing::BeginHandleTracking(layer, {160, 125}, 0));
    ASSERT_TRUE(editing::TrackHandleMove(layer, {260, 125}, 0));
    // The outline is 20 pixels high around the middle at 125, so its top edge is at 115, clear of
    // the box's own top edge at 100, which is checked next.
    EXPECT_TRUE(FeedbackAlong(f, {110, 115}, {250, 115})) << "the outline's top edge, stretched";
    EXPECT_FALSE(FeedbackAlong(f, {110, 100}, {190, 100})) << "not the object's box";
    editing::EndHandleTracking(layer, {260, 125}, 0);
    EXPECT_GT(text->rect.right, before.right);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
}

}  // namespace

namespace {

// A dragged connector end shows a marker on the site it would go onto, and none off every site.
TEST(HandleTracking, AConnectorEndDragMarksTheSiteUnderThePointer) {
    HandleFixture f;
    f.AddBoxPx(100, 100, 80, 60);
    f.AddBoxPx(400, 200, 80, 60);
    docmodel::ObjectRecord* c = f.AddBoxPx(400, 400, 80, 60);
    f.tools().toolMode = 14;
    f.Send(editing::kEvToolEntered);
    f.Drag({180, 130}, {400, 230});
    ASSERT_EQ(f.layer().selectionCount(), 1);
    docmodel::ObjectRecord* conn = f.layer().GetSelectedAt(0);
    f.Send(editing::kEvToolLeft);
    f.tools().toolMode = editing::kModeSelect;
    // The first drag attached this end to the second box, and HandleAt compares whole codes, so
    // the attached bit has to be part of the one asked for.
    POINT handle = HandleAt(f, *conn, editing::kHandleConnectorEnd | editing::kHandleAttached);
    f.Send(editing::kEvMove, 0, &handle);
    f.Send(editing::kEvPress, 0, &handle);
    POINT free{300, 560};
    f.Send(editing::kEvMove, 0, &free);
    // Looks where the lower side would be if a marker were drawn around the pointer itself.
    EXPECT_FALSE(FeedbackAlong(f, {free.x - 4, free.y + 4}, {free.x + 4, free.y + 4})) << "no marker off the sites";
    POINT over{404, 432};  // within 8 pixels of the third box's left site (400, 430)
    f.Send(editing::kEvMove, 0, &over);
    // The marker is centred on the site and not on the pointer: 4 pixels around (400, 430) put its
    // lower side at y = 434 and its right side at x = 404. Around the pointer the lower side would
    // be at 436.
    EXPECT_TRUE(FeedbackAlong(f, {396, 434}, {404, 434})) << "the marker's lower side";
    EXPECT_TRUE(FeedbackAlong(f, {404, 426}, {404, 434})) << "its right side";
    f.Send(editing::kEvRelease, 0, &over);
    EXPECT_EQ(conn->as<docmodel::ConnectorData>()->end.object.object, c);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
}

}  // namespace
