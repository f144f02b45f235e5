/*
 * Exercises the operations that work on a page's whole object list: copying it to another page,
 * measuring its bounds, deleting it, and finding animated pictures and their frame delays. Small
 * builders make the objects, and a fixture supplies a document with one emptied slide as the
 * target. The slide owns its records, while the lists filled by the copy and collect calls hold
 * plain pointers to them.
 */
#include "docmodel/page_objects.h"

#include <gtest/gtest.h>

#include "docmodel/object_ops.h"
#include "docmodel/tests/support/test_text_services.h"
#include "docmodel/velmar_doc.h"

namespace {

using namespace docmodel;

ObjectPtr Object(uint16_t kind, uint16_t layer, RECT frame) {
    auto obj = CreateDrawObject(layer);
    obj->setKind(kind);
    obj->frame = frame;
    return obj;
}

ObjectPtr Picture(int16_t frames, bool oneAtATime) {
    auto obj = Object(kPicture, 0, {0, 0, 10, 10});
    auto& pic = *obj->as<PictureData>();
    // The frame count and the frame list are separate fields, and both are set to the same number
    // here. A test can then drop the list and leave the count standing.
    pic.frameCount = frames;
    pic.flags = oneAtATime ? 0x10000000u : 0;
    pic.frames.emplace(static_cast<size_t>(frames));  // usable as a group member
    return obj;
}

struct Doc {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    PageRecord* slide;
    // The slide pointer is borrowed from the document and is fetched after Reset. Clearing the
    // objects makes the counts in the tests start from zero.
    Doc() {
        doc.Reset(1);
        slide = doc.slides().at(0);
        slide->objects.clear();
    }
};

TEST(PageObjects, CopiesKeepOrderAndLayersAndGetNewNumbers) {
    Doc d;
    PageRecord source;
    // Kind, layer and left edge all depend on i, so a copy that is out of order or has lost its
    // layer shows up in the comparisons below.
    for (uint16_t i = 0; i < 3; ++i) d.doc.AppendObject(source, Object(static_cast<uint16_t>(kRectangle + i), i, {i, 0, 10, 10}));
    std::vector<ObjectRecord*> copies;
    EXPECT_EQ(CopyPageObjects(d.doc, *d.slide, source, &copies), 3);
    ASSERT_EQ(d.slide->objects.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(copies[i], d.slide->objects[i].get());
        EXPECT_EQ(copies[i]->kind, source.objects[i]->kind);
        EXPECT_EQ(copies[i]->layer, source.objects[i]->layer);
        EXPECT_NE(copies[i]->runningNumber, source.objects[i]->runningNumber);
    }
    RECT bounds{};
    // The left edges are 0, 1 and 2 and each right edge is 10, so the union runs from 0 to 10.
    EXPECT_EQ(GetObjectsBounds(*d.slide, bounds), 3);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 10);
    EXPECT_EQ(DeletePageObjects(*d.slide), 3);
    EXPECT_TRUE(d.slide->objects.empty());
}

TEST(PageObjects, AFullPageTakesNoBlankRecords) {
    Doc d;
    PageRecord source;
    for (int i = 0; i < 3; ++i) d.doc.AppendObject(source, Object(kRectangle, 0, {0, 0, 1, 1}));
    // One place is left free. Of the three source objects only the first fits, and the result, the
    // object count and the list of copies must agree on that.
    for (int i = 0; i < kMaxPageObjects - 1; ++i) d.slide->objects.push_back(Object(kLine, 0, {0, 0, 1, 1}));
    std::vector<ObjectRecord*> copies;
    EXPECT_EQ(CopyPageObjects(d.doc, *d.slide, source, &copies), 1);
    EXPECT_EQ(d.slide->objectCount(), kMaxPageObjects);
    EXPECT_EQ(d.slide->objects.back()->kind, kRectangle);
    EXPECT_EQ(copies.size(), 1u);
}

TEST(PageObjects, AnimatedPicturesAreCountedOnceFromMasterGroupsAndSlide) {
    Doc d;
    PageRecord* master = d.doc.GetMasterPage1(d.slide->props.master);
    ASSERT_NE(master, nullptr);
    auto group = Object(kGroup, 0, {0, 0, 10, 10});
    // Four pictures are set up and two are expected: one has a single frame and another lacks the
    // one-at-a-time flag. The other two lie in a group on the master and directly on the slide.
    AppendGroupChild(*group, Picture(2, true));
    AppendGroupChild(*group, Picture(1, true));
    master->objects.push_back(std::move(group));
    d.slide->objects.push_back(Picture(3, true));
    d.slide->objects.push_back(Picture(3, false));
    std::vector<ObjectRecord*> found;
    EXPECT_EQ(CollectAnimatedPictures(d.doc, 0, found), 2);
    EXPECT_EQ(found.size(), 2u);
}

TEST(PageObjects, FrameDelaysPastTheFramesAreZero) {
    Doc d;
    auto pic = Picture(2, true);
    auto& frames = *pic->as<PictureData>()->frames;
    frames[1].delay = 70;
    EXPECT_EQ(GetFrameDelay(d.doc, *pic, 1), 70u);
    EXPECT_EQ(GetFrameDelay(d.doc, *pic, 2), 0u);
    EXPECT_EQ(GetFrameDelay(d.doc, *pic, -1), 0u);
    // frameCount is still 2 without the list, so index 5 is turned down by the count alone.
    pic->as<PictureData>()->frames.reset();
    EXPECT_EQ(GetFrameDelay(d.doc, *pic, 5), 0u);  // past the frame count, no item asked
}

}  // namespace
