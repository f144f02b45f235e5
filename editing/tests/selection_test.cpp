/*
 * Checks how the editing layer keeps its list of selected objects: how the buffers grow, what
 * clearing and restoring do, and which objects clicks, bands and connection-site searches pick.
 * Each test places objects on a fresh Fixture page, calls the layer directly and reads the list
 * back by index and count. Boxes from AddBoxPx, clicks and bands are in pixels, while
 * HitTestObject takes document units. Objects added later lie above earlier ones, and a band lists
 * what it encloses in page order.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/services.h"

namespace editing::test {
namespace {

using docmodel::ObjectRecord;

TEST(Selection, BuffersGrowInThousandsAndSetSelectionNeverStoresMoreThanTheCapacity) {
    Fixture f;
    EditingLayer& layer = f.layer();
    EXPECT_EQ(layer.selectionCapacity(), 1000);
    std::vector<ObjectRecord*> objects;
    for (int i = 0; i < 1500; ++i) objects.push_back(f.Add(docmodel::kRectangle, {i, 0, i + 100, 100}));
    // The buffers grow only when asked: here the page holds 1500 objects but nothing asked yet.
    EXPECT_EQ(layer.SetSelection(objects.data(), 1500), 1000);
    EXPECT_EQ(layer.selectionCount(), 1000);
    EXPECT_EQ(layer.GetSelectedAt(999), objects[999]);
    EXPECT_EQ(layer.GetSelectedAt(1000), nullptr);
    EXPECT_EQ(layer.SetSelection(objects.data(), 1000), 1000) << "the same list again changes nothing";
    EXPECT_EQ(layer.previousCount(), 0);
    for (int i = 1500; i < 2500; ++i) objects.push_back(f.Add(docmodel::kRectangle, {i, 0, i + 100, 100}));
    // The page now holds 2500 objects, which rounds up to 3000 entries. SetSelection does not grow
    // the buffers itself, so this call has to come before a longer list is passed, or the list is
    // cut at the old capacity.
    EXPECT_EQ(layer.EnsureSelectionCapacity(), 1);
    EXPECT_EQ(layer.selectionCapacity(), 3000);
    EXPECT_EQ(layer.GetSelectedAt(999), objects[999]) << "growing keeps the entries";
    EXPECT_EQ(layer.SetSelection(objects.data(), 2500), 2500);
}

TEST(Selection, AViewWithoutBuffersGetsThemFromItsPage) {
    Fixture f;
    render::CVelmarView bare(false);
    bare.SetDocument(&f.doc);
    EditingLayer& layer = Layer(bare, platform::Services::Current());
    // A layer made for a view of its own starts with no room. SetSelection therefore stores
    // nothing, while AddToSelection first asks for room: one object on the page gives one step of
    // 1000 entries.
    EXPECT_EQ(layer.selectionCapacity(), 0);
    ObjectRecord* o = f.Add(docmodel::kRectangle, {0, 0, 100, 100});
    EXPECT_EQ(layer.SetSelection(&o, 1), 0) << "no room before the page asks for it";
    layer.AddToSelection(o);
    EXPECT_EQ(layer.selectionCapacity(), 1000);
    EXPECT_EQ(layer.selectionCount(), 1);
}

TEST(Selection, ClearingKeepsTheEntriesAndRestoringBringsBackOnlyThoseStillOnThePage) {
    Fixture f;
    ObjectRecord* a = f.AddBoxPx(10, 10, 30, 30);
    ObjectRecord* b = f.AddBoxPx(60, 10, 30, 30);
    ObjectRecord* c = f.AddBoxPx(110, 10, 30, 30);
    ObjectRecord* all[] = {a, b, c};
    f.layer().SetSelection(all, 3);
    f.layer().ClearSelection();
    EXPECT_EQ(f.layer().selectionCount(), 0);
    // The cleared list still names b at this point. Restoring has to check its entries against the
    // page, or it would hand back a pointer to a destroyed object; c closes the gap and moves from
    // index 2 to 1.
    f.doc.DestroyObject(b, nullptr);
    EXPECT_EQ(f.layer().RestorePreviousSelection(), 2);
    EXPECT_EQ(f.layer().GetSelectedAt(0), a);
    EXPECT_EQ(f.layer().GetSelectedAt(1), c);
}

TEST(Selection, ClickReplacesTogglesWithShiftAndMissesClear) {
    Fixture f;
    ObjectRecord* a = f.AddBoxPx(100, 100, 60, 40);
    ObjectRecord* b = f.AddBoxPx(300, 100, 60, 40);
    ObjectRecord* over = f.AddBoxPx(120, 110, 60, 40);  // above a where they overlap
    EditingLayer& layer = f.layer();
    EXPECT_EQ(layer.TrackSelection({310, 110}, 0), 1);
    EXPECT_EQ(layer.GetSelectedAt(0), b);
    EXPECT_EQ(layer.TrackSelection({130, 120}, 0), 1);
    EXPECT_EQ(layer.GetSelectedAt(0), over) << "the topmost object under the point";
    EXPECT_EQ(layer.TrackSelection({310, 110}, kConstrain), 2);
    // Only a lies under (105, 105), because the overlapping box starts at x = 120. The selection
    // now holds all three boxes, and the next click on b takes it out again.
    EXPECT_EQ(layer.TrackSelection({105, 105}, kConstrain), 3);
    EXPECT_TRUE(layer.IsSelected(a));
    EXPECT_EQ(layer.TrackSelection({310, 110}, kConstrain), 2) << "additive clicks toggle";
    EXPECT_FALSE(layer.IsSelected(b));
    EXPECT_EQ(layer.TrackSelection({600, 600}, 0), 0);
    EXPECT_EQ(layer.previousCount(), 2);
}

TEST(Selection, ClickOnASelectedGroupDrillsDownToItsMember) {
    Fixture f;
    ObjectRecord* group = f.Add(docmodel::kGroup, {});
    auto* g = group->as<docmodel::GroupData>();
    for (int i = 0; i < 2; ++i) {
        docmodel::ObjectPtr m = docmodel::CreateDrawObject(0);
        m->setKind(docmodel::kRectangle);
        POINT p0{100 + i * 100, 100}, p1{160 + i * 100, 140};
        f.view.DeviceToDocPoints({&p0, 1});
        f.view.DeviceToDocPoints({&p1, 1});
        m->rect = m->frame = m->bounds = {p0.x, p0.y, p1.x, p1.y};
        docmodel::FillRecord* fill = docmodel::ObjectFill(*m);
        fill->body = docmodel::SolidFill{};
        g->members.push_back(std::move(m));
    }
    // The group was added with an empty rectangle and its members were pushed in by hand, so its
    // extent has to be computed from them before a click can find it.
    geometry::UpdateObjectGeometry(*group, true, true);
    ObjectRecord* second = g->members[1].get();
    EditingLayer& layer = f.layer();
    EXPECT_EQ(layer.TrackSelection({220, 120}, 0), 1);
    EXPECT_EQ(layer.GetSelectedAt(0), group);
    // The second click at the same point keeps the group at index 0 and appends the member under
    // the pointer, whose box runs from x = 200 to 260.
    EXPECT_EQ(layer.TrackSelection({220, 120}, 0), 2);
    EXPECT_EQ(layer.GetSelectedAt(1), second);
    EXPECT_EQ(layer.FindSelectedGroup(), group);
    EXPECT_EQ(layer.CountSelectedMembers(0), 1);
}

TEST(Selection, AFlatLineIsHitWithinTwoPixels) {
    Fixture f;
    ObjectRecord* line = f.Add(docmodel::kLine, {});
    POINT a{100, 200}, b{300, 200};
    f.view.DeviceToDocPoints({&a, 1});
    f.view.DeviceToDocPoints({&b, 1});
    line->rect = line->frame = line->bounds = {a.x, a.y, b.x, b.y};
    f.layer().SetSelection(&line, 1);
    // The line's y is taken back from document units so that the offsets count from where it falls
    // on screen. x = 200 is 100 pixels from either end, far from the end handles, so a hit means
    // moving.
    const POINT y = f.ToDevice(a);
    for (auto [dy, hit] : std::vector<std::pair<int, bool>>{{0, true}, {2, true}, {-2, true}, {3, false}, {-3, false}})
        EXPECT_EQ(f.layer().HitTestSelection({200, y.y + dy}, false, nullptr), hit ? kHandleMove : 0) << dy;
}

TEST(Selection, BandSelectsEnclosedObjectsInPageOrderOrTogglesThem) {
    Fixture f;
    ObjectRecord* a = f.AddBoxPx(100, 100, 40, 40);
    ObjectRecord* b = f.AddBoxPx(200, 100, 40, 40);
    ObjectRecord* c = f.AddBoxPx(400, 100, 40, 40);
    EditingLayer& layer = f.layer();
    EXPECT_EQ(layer.SelectInRect({90, 90, 250, 150}, 0), 2);
    EXPECT_EQ(layer.GetSelectedAt(0), a);
    EXPECT_EQ(layer.GetSelectedAt(1), b);
    EXPECT_EQ(layer.SelectInRect({190, 90, 450, 150}, kConstrain), 2) << "b toggled off, c on";
    EXPECT_TRUE(layer.IsSelected(a));
    EXPECT_TRUE(layer.IsSelected(c));
    EXPECT_EQ(layer.SelectInRect({210, 90, 450, 150}, 0), 1) << "a partly covered object is left out";
    EXPECT_EQ(layer.GetSelectedAt(0), c);
}

TEST(Selection, ConnectionSitesAreFoundStrictlyWithinEightPixels) {
    Fixture f;
    ObjectRecord* box = f.AddBoxPx(100, 100, 80, 80);
    ObjectRecord* twin = f.AddBoxPx(100, 100, 80, 80);
    RECT r = box->rect;
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    SiteHit hit;
    // The search reports the site's own position, not the point asked about: 7 pixels off still
    // gives the exact centre.
    ASSERT_EQ(f.layer().HitTestObject({centre.x + f.Px(7), centre.y}, hit, nullptr, 0), 1);
    EXPECT_EQ(hit.object, box) << "the first object in page order";
    EXPECT_EQ(hit.x, centre.x);
    EXPECT_EQ(hit.y, centre.y);
    EXPECT_EQ(f.layer().HitTestObject({centre.x + f.Px(8) + 1, centre.y + f.Px(20)}, hit, nullptr, 0), 0);
    ASSERT_EQ(f.layer().HitTestObject(centre, hit, box, 0), 1);
    EXPECT_EQ(hit.object, twin) << "the excluded object is passed over";
}

TEST(Selection, StatusTextNamesTheKindOfOneObjectAndCountsSeveral) {
    Fixture f;
    ObjectRecord* objects[] = {f.AddBoxPx(10, 10, 20, 20), f.AddBoxPx(40, 10, 20, 20), f.AddBoxPx(70, 10, 20, 20)};
    f.layer().SetSelection(objects, 1);
    f.layer().ShowSelectionStatus(1);
    ASSERT_TRUE(f.hooks.Last(6));
    EXPECT_EQ(f.hooks.Last(6)->title, u"1개의 사각형 개체를 선택하였습니다");
    f.layer().SetSelection(objects, 3);
    f.Paint();
    EXPECT_EQ(f.hooks.Last(6)->title, u"3 개 개체를 선택하였습니다") << "drawing the selection reports it";
}

TEST(Selection, LockedLayersAreReported) {
    Fixture f;
    f.doc.SetLayerFlags(0, 1);
    EXPECT_EQ(f.layer().CheckLayerLocked(), 1);
    ASSERT_EQ(f.messages.Messages().size(), 1u);
    EXPECT_EQ(f.messages.Messages()[0].stringId, 6194u);
    // Nothing locks the object itself here; it counts as locked through the layer flag set above.
    ObjectRecord* o = f.AddBoxPx(10, 10, 20, 20);
    EXPECT_TRUE(f.layer().IsObjectLocked(*o));
}

}  // namespace
}  // namespace editing::test
