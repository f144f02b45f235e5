#include "geometry/objecthit.h"

#include <gtest/gtest.h>

#include "docmodel/environment.h"
#include "docmodel/object_ops.h"
#include "geometry/objectgeometry.h"
#include "geometry/velmardraw.h"

namespace geometry {
namespace {

using docmodel::ObjectPtr;
using docmodel::ObjectRecord;

class ObjectHit : public ::testing::Test {
  protected:
    ObjectHit() {
        doc.Reset(1);
        draw.SetResolution(16384);  // about one unit per pixel
    }
    ObjectRecord* Add(uint16_t kind, RECT r, bool filled, uint16_t layer = 0) {
        ObjectPtr obj = docmodel::CreateDrawObject(layer);
        obj->setKind(kind);
        obj->rect = r;
        if (docmodel::LineRecord* line = docmodel::ObjectLine(*obj)) {
            line->style = 1;
            line->width = 2;
        }
        if (filled)
            if (docmodel::FillRecord* fill = docmodel::ObjectFill(*obj)) docmodel::InitSolidFill(*fill, 0xFF, 0);
        UpdateObjectGeometry(*obj, false, true);
        docmodel::PageRecord& page = *doc.currentPage();
        doc.AppendObject(page, std::move(obj));
        return page.objects.back().get();
    }
    int Hit(ObjectRecord* obj, POINT p, uint32_t flags) { return HitTestObject(doc, draw, *obj, p, flags); }

    docmodel::CVelmarDoc doc;
    CVelmarDraw draw;
};

constexpr uint32_t kBoth = kHitOutline | kHitInterior;

TEST_F(ObjectHit, HitsPerKindAndFlag) {
    ObjectRecord* line = Add(docmodel::kLine, {0, 0, 1000, 0}, false);
    ObjectRecord* hollow = Add(docmodel::kRectangle, {2000, 0, 3000, 1000}, false);
    ObjectRecord* solid = Add(docmodel::kRectangle, {4000, 0, 5000, 1000}, true);
    ObjectRecord* box = Add(docmodel::kTextBox, {6000, 0, 7000, 1000}, false);
    struct Case {
        ObjectRecord* obj;
        POINT p;
        uint32_t flags;
        bool hit;
    } cases[] = {
        {line, {500, 1}, kHitInterior, false},  // a line only has an outline
        {line, {500, 1}, kHitOutline, true},
        {line, {500, 300}, kHitOutline, false},
        {hollow, {2500, 500}, kBoth, false},  // no fill, no text: only the border
        {hollow, {2001, 500}, kHitOutline, true},
        {solid, {4500, 500}, kBoth, true},
        {solid, {4500, 500}, kHitOutline, false},
        {box, {6500, 500}, kBoth, true},  // an empty text box is hit in its text area
        {solid, {4500, 3000}, kBoth | kHitBoundsOnly, false},
        {solid, {4500, 500}, kHitBoundsOnly, true},
        {solid, {5003, 500}, kHitNearBounds, true},
    };
    for (const auto& c : cases) EXPECT_EQ(Hit(c.obj, c.p, c.flags) != 0, c.hit) << c.p.x << "," << c.p.y;

    // Text attached to a hollow rectangle makes its text area hit.
    docmodel::InitTextLayout(*hollow, docmodel::DocEnvironment{});
    EXPECT_NE(Hit(hollow, {2500, 500}, kBoth), 0);
}

TEST_F(ObjectHit, TopmostOnlyKeepsTheUpperCandidates) {
    ObjectRecord* lower = Add(docmodel::kRectangle, {0, 0, 1000, 1000}, true);
    ObjectRecord* middle = Add(docmodel::kRectangle, {100, 100, 1100, 1100}, true);
    ObjectRecord* upper = Add(docmodel::kRectangle, {200, 200, 1200, 1200}, true);
    std::vector<ObjectRecord*> out;
    EXPECT_EQ(FindObjectsAt(doc, draw, {500, 500}, out, kBoth, 10), 3);
    EXPECT_EQ(out, (std::vector<ObjectRecord*>{lower, middle, upper}));
    EXPECT_EQ(FindObjectsAt(doc, draw, {500, 500}, out, kBoth, 2), 2);
    EXPECT_EQ(out.back(), middle);
    // More candidates than room: the topmost is still among those tested.
    EXPECT_EQ(FindObjectsAt(doc, draw, {500, 500}, out, kBoth | kHitTopmostOnly, 2), 1);
    EXPECT_EQ(out[0], upper);
    EXPECT_EQ(FindObjectsAt(doc, draw, {5000, 5000}, out, kBoth | kHitTopmostOnly, 2), 0);
}

TEST_F(ObjectHit, HiddenLayersAreNeverPicked) {
    ASSERT_GE(doc.AddLayer("Hidden", 0x10, -1), 0);
    docmodel::PageRecord& page = *doc.currentPage();
    const uint16_t hidden = static_cast<uint16_t>(page.layerCount - 1);
    ObjectRecord* first = Add(docmodel::kRectangle, {0, 0, 1000, 1000}, true, hidden);
    ObjectRecord* second = Add(docmodel::kRectangle, {0, 0, 1000, 1000}, true);
    ObjectRecord* third = Add(docmodel::kRectangle, {5000, 0, 6000, 1000}, true, hidden);
    std::vector<ObjectRecord*> out;
    EXPECT_EQ(FindObjectsAt(doc, draw, {500, 500}, out, kBoth, 10), 1);
    EXPECT_EQ(out[0], second);
    EXPECT_EQ(doc.FindObjectsInRect({-10, -10, 7000, 2000}, out, true, 10), 1);

    ObjectRecord* next = nullptr;
    // The first pickable object, even when the page's first one is not.
    EXPECT_EQ(doc.GetNextObject(next, nullptr), 1);
    EXPECT_EQ(next, second);
    EXPECT_EQ(doc.GetNextObject(next, second), 1);
    EXPECT_EQ(next, second);  // wraps round to the only pickable one
    ObjectRecord* prev = nullptr;
    EXPECT_EQ(doc.GetPrevObject(prev, third), 1);
    EXPECT_EQ(prev, second);
    EXPECT_EQ(doc.GetPrevObject(prev, first), 1);
    EXPECT_EQ(prev, second);  // none before: the last pickable of the page
}

TEST_F(ObjectHit, RectangleSearchInsideOrMeeting) {
    Add(docmodel::kRectangle, {0, 0, 100, 100}, true);
    Add(docmodel::kRectangle, {100, 0, 300, 100}, true);
    std::vector<ObjectRecord*> out;
    EXPECT_EQ(doc.FindObjectsInRect({0, 0, 100, 100}, out, true, 10), 1);
    EXPECT_EQ(doc.FindObjectsInRect({0, 0, 100, 100}, out, false, 10), 2);  // touching edges meet
    EXPECT_EQ(doc.FindObjectsInRect({0, 0, 100, 100}, out, false, 1), 1);
}

TEST_F(ObjectHit, GroupsAnswerWithTheirTopmostMember) {
    ObjectPtr group = docmodel::CreateDrawObject(0);
    group->setKind(docmodel::kGroup);
    ObjectPtr inner = docmodel::CreateDrawObject(0);
    inner->setKind(docmodel::kGroup);
    for (RECT r : {RECT{0, 0, 1000, 1000}, RECT{500, 500, 1500, 1500}}) {
        ObjectPtr m = docmodel::CreateDrawObject(0);
        m->setKind(docmodel::kRectangle);
        m->rect = r;
        docmodel::InitSolidFill(m->as<docmodel::RectData>()->fill, 0xFF, 0);
        docmodel::AppendGroupChild(*inner, std::move(m));
    }
    docmodel::AppendGroupChild(*group, std::move(inner));
    UpdateObjectGeometry(*group, false, true);
    ObjectRecord* nested = group->as<docmodel::GroupData>()->members[0].get();
    ObjectRecord* top = nested->as<docmodel::GroupData>()->members[1].get();
    EXPECT_EQ(HitTestGroup(doc, draw, group.get(), {700, 700}, kBoth), top);
    EXPECT_EQ(HitTestGroup(doc, draw, group.get(), {100, 100}, kBoth), nested->as<docmodel::GroupData>()->members[0].get());
    EXPECT_EQ(HitTestGroup(doc, draw, group.get(), {3000, 3000}, kBoth), nullptr);
    EXPECT_EQ(HitTestGroup(doc, draw, top, {700, 700}, kBoth), nullptr);
    EXPECT_NE(HitTestObject(doc, draw, *group, {700, 700}, kBoth), 0);
}

}  // namespace
}  // namespace geometry
