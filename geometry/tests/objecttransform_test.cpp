/*
 * Checks how rotate, flip and skew steps change a drawing object, using a fake so that no real
 * document object is needed. The functions see the fake through its virtual methods: rectangles
 * come back by value, so OffsetObject is the way to move it, while Transform() hands out a
 * reference through which the record is written. The tests then read the fake's fields directly.
 * Angles count tenths of a degree, and a positive turn carries a point right of the pivot to above
 * it, since y grows downwards.
 */
#include "geometry/objecttransform.h"

#include <gtest/gtest.h>

#include "geometry/velmardraw.h"

namespace geometry {
namespace {

// A drawing object reduced to its rectangle, transform record and members.
struct FakeObject : TransformableObject {
    int kind = 2;
    RECT rect{};
    std::optional<ObjectTransform> transform;
    std::vector<TransformableObject*> members;
    TransformableObject* child = nullptr;
    // Counts geometry refreshes, so a test can tell one refresh from none or from a repeated one.
    int updates = 0;

    FakeObject(int k, RECT r) : kind(k), rect(r) {}
    int Kind() const override { return kind; }
    RECT GetObjectRectEx() const override { return rect; }
    POINT GetObjectCenter() const override {
        return {(std::min(rect.left, rect.right) + std::max(rect.left, rect.right)) / 2,
                (std::min(rect.top, rect.bottom) + std::max(rect.top, rect.bottom)) / 2};
    }
    RECT Frame() const override { return rect; }
    std::optional<ObjectTransform>& Transform() override { return transform; }
    void OffsetObject(int32_t dx, int32_t dy) override {
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
    }
    void UpdateObjectGeometry() override { ++updates; }
    std::vector<TransformableObject*> Members() override { return members; }
    TransformableObject* ArrayChild() override { return child; }
};

TEST(ObjectTransform, KindsWithoutTransformsAreLeftAlone) {
    // Kind 9 refuses transforms: the call returns 0, the rectangle stays although the pivot is far
    // away, and no empty record is left behind.
    FakeObject text(9, {0, 0, 10, 10});
    POINT pivot{100, 100};
    EXPECT_EQ(TransformObject(text, kStepRotate, 900, 0, &pivot), 0);
    EXPECT_EQ(text.rect, (RECT{0, 0, 10, 10}));
    EXPECT_FALSE(text.transform);
    EXPECT_EQ(text.updates, 0);
}

TEST(ObjectTransform, StepsAboutAPivotMoveTheObject) {
    // The expected rectangle keeps its size of 20 by 20, because a step moves the centre and
    // stores the turn in the record. A quarter turn takes (100, 0) to (0, -100), giving {-10,
    // -110, 10, -90}. The vertical flip and the skew leave the rectangle in place, as the centre
    // lies level with the pivot.
    struct Case {
        int kind, value;
        RECT rect;
        int rotation;
        uint16_t flags;
    };
    // Object centred at (100, 0); pivot at the origin.
    for (Case c : {Case{kStepRotate, 900, {-10, -110, 10, -90}, 900, 0},
                   Case{kStepFlipHorizontal, 0, {-110, -10, -90, 10}, 0, kFlipHorizontal},
                   Case{kStepFlipVertical, 0, {90, -10, 110, 10}, 0, kFlipVertical},
                   Case{kStepSkewX, 300, {90, -10, 110, 10}, 0, 0}}) {
        FakeObject o(2, {90, -10, 110, 10});
        POINT pivot{0, 0};
        EXPECT_EQ(TransformObject(o, c.kind, c.value, 0, &pivot), 1);
        EXPECT_EQ(o.rect, c.rect) << c.kind;
        ASSERT_TRUE(o.transform) << c.kind;
        EXPECT_EQ(o.transform->rotation, c.rotation);
        EXPECT_EQ(o.transform->flags, c.flags);
        EXPECT_EQ(o.updates, 1);
    }
}

TEST(ObjectTransform, GroupsAndArraysTransformTheirMembers) {
    // One member that can change is enough for the result 1, even though the other refuses. The
    // record goes to the members, so the group itself must end without one.
    FakeObject a(2, {0, 0, 10, 10}), b(9, {20, 0, 30, 10}), group(10, {0, 0, 30, 10});
    group.members = {&a, &b};
    EXPECT_EQ(TransformObject(group, kStepFlipHorizontal, 0, kTransformMembers, nullptr), 1);
    EXPECT_EQ(a.rect, (RECT{20, 0, 30, 10}));  // mirrored about the group's centre x 15
    EXPECT_EQ(b.rect, (RECT{20, 0, 30, 10}));  // a text member cannot flip
    EXPECT_FALSE(group.transform);
    EXPECT_EQ(group.updates, 1);

    // When no member accepts the step the result is 2, which callers can tell apart from the 0 of
    // an object that refuses by its own kind.
    FakeObject only(9, {0, 0, 1, 1}), textGroup(10, {0, 0, 1, 1});
    textGroup.members = {&only};
    EXPECT_EQ(TransformObject(textGroup, kStepRotate, 900, kTransformMembers, nullptr), 2);

    FakeObject child(2, {0, 0, 10, 10}), array(12, {0, 0, 50, 50});
    array.child = &child;
    POINT ignored{1000, 1000};
    EXPECT_EQ(TransformObject(array, kStepRotate, 900, kTransformMembers, &ignored), 1);
    EXPECT_EQ(child.rect, (RECT{0, 0, 10, 10}));  // about its own frame's centre
    EXPECT_EQ(child.transform->rotation, 900);
    EXPECT_EQ(array.updates, 1);

    FakeObject plain(10, {0, 0, 10, 10});  // without the option a group turns as one object
    EXPECT_EQ(TransformObject(plain, kStepRotate, 450, 0, nullptr), 1);
    EXPECT_EQ(plain.transform->rotation, 450);
}

TEST(ObjectTransform, ApplyRecordSkipsSkews) {
    FakeObject o(2, {0, 0, 10, 10});
    ObjectTransform t;
    t.flags = kFlipVertical;
    t.rotation = 300;
    t.skewX = 200;
    EXPECT_EQ(ApplyObjectTransform(o, &t, 0, nullptr), 1);
    ASSERT_TRUE(o.transform);
    EXPECT_EQ(o.transform->flags, kFlipVertical);
    EXPECT_EQ(o.transform->rotation, 300);
    EXPECT_EQ(o.transform->skewX, 0);
    EXPECT_EQ(ApplyObjectTransform(o, nullptr, 0, nullptr), 0);

    // The model's centre is (110, 110) and the follower's is (110, 100). Half a turn puts the
    // follower's centre at (110, 120), hence top 110 and bottom 130.
    FakeObject model(2, {100, 100, 120, 120}), follower(2, {100, 90, 120, 110});
    model.transform.emplace();
    model.transform->rotation = 1800;
    EXPECT_EQ(TransformObjectLike(follower, model), 1);
    EXPECT_EQ(follower.rect, (RECT{100, 110, 120, 130}));  // turned half a turn about the model's centre
}

TEST(ObjectTransform, SetAndClear) {
    DocViewState view;
    view.zoomPercent = 100;
    view.halfZoom = 50;
    CVelmarDraw draw;
    // At this resolution and 100 percent zoom a pixel covers about 16384 / 96 = 170 units, so the
    // 100 units used below fall short of one pixel and the 16384 units span 96.
    draw.SetResolution(96);
    draw.BindViewState(&view);
    ObjectTransform t;
    t.rotation = 900;

    FakeObject near(2, {0, 0, 200, 200});  // centre (100, 100), 100 units from the pivot: under a pixel
    EXPECT_EQ(SetObjectTransform(near, t, {100, 0}, false, draw), 1);
    EXPECT_EQ(near.rect, (RECT{0, 0, 200, 200}));
    EXPECT_EQ(near.transform->rotation, 900);

    // The centre lies 16384 units right of the pivot, so a quarter turn puts it 16384 above, at
    // (100, -16384). Half the size of 200 on either side gives the expected rectangle.
    FakeObject far(2, {16384, -100, 16584, 100});  // centre (16484, 0)
    EXPECT_EQ(SetObjectTransform(far, t, {100, 0}, false, draw), 1);
    EXPECT_EQ(far.rect, (RECT{0, -16484, 200, -16284}));
    EXPECT_EQ(SetObjectTransform(far, t, far.GetObjectCenter(), true, draw), 1);
    EXPECT_EQ(far.transform->rotation, 900);  // absolute: replaced, not added

    FakeObject text(9, {0, 0, 1, 1});
    EXPECT_EQ(SetObjectTransform(text, t, {0, 0}, false, draw), 0);

    // Setting an empty record counts as a change and removes the stored one, so the clear that
    // follows finds nothing and returns 0.
    EXPECT_EQ(SetObjectTransform(near, ObjectTransform{}, {0, 0}, false, draw), 1);
    EXPECT_FALSE(near.transform);
    EXPECT_EQ(ClearObjectTransform(near), 0);
    EXPECT_EQ(ClearObjectTransform(far), 1);
    EXPECT_FALSE(far.transform);
}

// The record also carries the shadow, so clearing resets the rotation but must not drop the whole
// optional while a shadow is present.
TEST(ObjectTransform, ClearingKeepsAShadowRecord) {
    FakeObject o(2, {0, 0, 10, 10});
    o.transform.emplace();
    o.transform->rotation = 450;
    o.transform->shadow.emplace();
    EXPECT_EQ(ClearObjectTransform(o), 1);
    ASSERT_TRUE(o.transform);
    EXPECT_FALSE(HasTransform(*o.transform));
    EXPECT_TRUE(o.transform->shadow);
}

}  // namespace
}  // namespace geometry
