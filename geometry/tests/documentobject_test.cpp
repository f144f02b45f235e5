#include "geometry/documentobject.h"

#include <gtest/gtest.h>

#include "geometry/objectmove.h"
#include "objtest_util.h"

namespace geometry {
namespace {

using testing_objects::Make;

TEST(DocumentObject, TransformsReachTheRecordAndItsGeometry) {
    auto rect = Make(2, {90, -10, 110, 10});
    DocumentObject adapter(*rect);
    POINT pivot{0, 0};
    ASSERT_EQ(TransformObject(adapter, kStepRotate, 900, 0, &pivot), 1);
    EXPECT_EQ(rect->rect, (RECT{-10, -110, 10, -90}));
    ASSERT_TRUE(rect->transform);
    EXPECT_EQ(rect->transform->rotation, 900);
    EXPECT_EQ(rect->frame, rect->rect);  // a square turned a quarter keeps its box
    EXPECT_EQ(rect->bounds, (RECT{-11, -111, 11, -89}));
}

TEST(DocumentObject, GroupMembersAnswerForTheirOwnLocks) {
    auto group = Make(10, {0, 0, 30, 10});
    auto& members = group->as<docmodel::GroupData>()->members;
    members.push_back(Make(2, {0, 0, 10, 10}));
    members.push_back(Make(2, {20, 0, 30, 10}));
    members.push_back(Make(2, {12, 0, 18, 10}));
    members[1]->protection = kLockMoveX;
    DocumentObject adapter(*group);
    ASSERT_EQ(TransformObject(adapter, kStepFlipHorizontal, 0, kTransformMembers, nullptr), 1);
    EXPECT_EQ(members[0]->rect, (RECT{20, 0, 30, 10}));  // mirrored about the group's centre x 15
    EXPECT_EQ(members[1]->rect, (RECT{20, 0, 30, 10}));  // locked: flipped in place
    EXPECT_EQ(members[2]->rect, (RECT{12, 0, 18, 10}));
    for (const auto& m : members) {
        ASSERT_TRUE(m->transform);
        EXPECT_EQ(m->transform->flags, kFlipHorizontal);
    }
    EXPECT_EQ(group->rect, (RECT{12, 0, 30, 10}));  // the group follows its members' frames
    EXPECT_FALSE(group->transform);
}

}  // namespace
}  // namespace geometry
