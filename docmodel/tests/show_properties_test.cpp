/*
 * Exercises the slide show side of CVelmarDoc: custom shows, slide timings, hidden flags,
 * animation order, importing and temporary files. Each test creates its own document, changes it
 * through the public calls and reads the state back. The return values matter as much as the data,
 * since 1 and 0 tell the caller whether a change was accepted. Most index checks use the last
 * valid position and the first one past it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "docmodel/doc_hooks.h"
#include "docmodel/object_ops.h"
#include "docmodel/tests/support/test_text_services.h"
#include "docmodel/velmar_doc.h"

using namespace docmodel;

namespace {

NamedSlideList Show(std::u16string name, std::vector<uint32_t> slides) {
    NamedSlideList s;
    s.name = std::move(name);
    s.slides = std::move(slides);
    return s;
}

// The index selects the action: -1 appends, an existing index replaces, and an existing index with
// a null list removes. An index equal to the count is refused, not treated as an append.
TEST(ShowProperties, CustomShowsAtTheirBounds) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    const NamedSlideList a = Show(u"A", {1, 2});
    EXPECT_EQ(doc.SetCustomShow(0, &a), 0);  // nothing to replace yet
    EXPECT_EQ(doc.SetCustomShow(-1, &a), 1);
    EXPECT_EQ(doc.SetCustomShow(1, &a), 0);
    const NamedSlideList b = Show(u"B", {3});
    EXPECT_EQ(doc.SetCustomShow(0, &b), 1);
    std::string name;
    EXPECT_EQ(doc.GetCustomShowName(0, name), 1);
    EXPECT_EQ(name, "B");
    EXPECT_EQ(doc.GetCustomShowName(1, name), 0);
    EXPECT_EQ(doc.SetCustomShow(0, nullptr), 1);
    EXPECT_EQ(doc.GetCustomShowCount(), 0);
    EXPECT_EQ(doc.SetCustomShow(-1, &a), 1);
    EXPECT_EQ(doc.customShows()[0].slides, (std::vector<uint32_t>{1, 2}));
}

// Reset leaves one slide and AppendSlide adds a second, so 0 and 1 are valid and 2 is the first
// index refused.
TEST(ShowProperties, TimingsAndHiddenFlagsAtTheirBounds) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    ASSERT_EQ(doc.Reset(1), 1);
    doc.AppendSlide();  // current slide is 1
    TimingBlock t;
    t.transition = 9;
    t.sound = MediaReference{};
    t.sound->path = u"a.wav";
    // -1 means the current slide, which is why the timing is found at index 1 below.
    EXPECT_EQ(doc.SetSlideTiming(t, -1), 1);
    EXPECT_EQ(doc.SetSlideTiming(t, 2), 0);
    TimingBlock out;
    EXPECT_EQ(doc.GetSlideTiming(out, 1), 1);
    EXPECT_EQ(out.transition, 9);
    EXPECT_EQ(out.sound->path, u"a.wav");
    EXPECT_EQ(doc.GetSlideTiming(out, 2), 0);

    EXPECT_EQ(doc.SetSlideHidden(true, 0), 1);
    EXPECT_EQ(doc.IsSlideHidden(0), 1);
    EXPECT_EQ(doc.IsSlideHidden(-1), 0);
    EXPECT_EQ(doc.SetSlideHidden(true, 2), 0);
    EXPECT_EQ(doc.IsSlideHidden(2), 0);
}

TEST(ShowProperties, AnimationOrderFollowsTheAnimatedObjects) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    ASSERT_EQ(doc.Reset(1), 1);
    PageRecord& slide = *doc.slides().at(0);
    for (int32_t id : {5, 9, 12}) {
        ObjectPtr obj = CreateDrawObject(0);
        obj->setKind(kRectangle);
        obj->effect = ObjectEffectRecord{};
        obj->effect->flags = 1;
        doc.AppendObject(slide, std::move(obj));
        // The number is set after the append, through the slide that now owns the object, so the
        // ids are known whatever AppendObject assigns.
        slide.objects.back()->runningNumber = id;
    }
    slide.animationOrder = {5, 9};
    // All three objects are animated but 12 is not listed, so it is added after the existing
    // entries, whose order is kept.
    doc.SyncAnimationOrder(0);
    EXPECT_EQ(slide.animationOrder, (std::vector<int32_t>{5, 9, 12}));
    EXPECT_EQ(doc.IndexInAnimationOrder(12, 0), 2);
    EXPECT_EQ(doc.IndexInAnimationOrder(7, 0), -1);

    // Two listed effects off, one other still animated: nothing kept, the list stays.
    slide.animationOrder = {5, 9};
    slide.objects[0]->effect->flags = 0;
    slide.objects[1]->effect->flags = 0;
    doc.SyncAnimationOrder(0);
    EXPECT_EQ(slide.animationOrder, (std::vector<int32_t>{5, 9}));
    // Only the first entries, as many as there are animated objects, are candidates to keep.
    slide.objects[1]->effect->flags = 1;
    // Objects 9 and 12 are animated, so two entries are candidates: 9 and 5. 9 stays, 5 is dropped
    // because its effect is off, and 12 in third place is not considered, leaving {9}.
    slide.animationOrder = {9, 5, 12};
    doc.SyncAnimationOrder(0);
    EXPECT_EQ(slide.animationOrder, (std::vector<int32_t>{9}));
    // Nothing animated: no list.
    for (auto& obj : slide.objects) obj->effect.reset();
    doc.SyncAnimationOrder(0);
    EXPECT_TRUE(slide.animationOrder.empty());
}

TEST(ShowProperties, ImportWithoutAnImporterLeavesOneSlide) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    ASSERT_EQ(doc.Reset(1), 1);
    doc.AppendSlide();
    ReadMessage message;
    // The call fails, but the document has already been emptied: the appended slide is gone and
    // one blank slide remains.
    EXPECT_EQ(doc.ImportPowerPoint(nullptr, {}, "/nowhere/a.ppt", 0, message), 0);
    EXPECT_EQ(doc.slides().count(), 1);
    EXPECT_EQ(doc.slides().at(0)->objectCount(), 0);

    // The reader gets the emptied document and the file as handed in; its message is left to the caller.
    int error = 0;
    platform::FileDescriptor file = platform::OpenFile("/dev/null", {}, error);
    ASSERT_TRUE(file);
    // Taken before the move below, since afterwards the descriptor belongs to the reader and can
    // no longer be asked through this variable.
    const int fd = file.get();
    const FileImporter reader = [fd](CVelmarDoc& d, platform::FileDescriptor in, const std::filesystem::path& path,
                                     int mode, ReadMessage& m) {
        m = {"told", 7};
        // The reader checks its own arguments and returns 1 only if all four conditions hold, so
        // the result of 1 below confirms them together.
        return d.slides().count() == 1 && in.get() == fd && path == "a.ppt" && mode == 3 ? 1 : 0;
    };
    EXPECT_EQ(doc.ImportPowerPoint(reader, std::move(file), "a.ppt", 3, message), 1);
    EXPECT_GE(doc.masters().count(), 1);
    EXPECT_EQ(message.text, "told");
    EXPECT_EQ(message.id, 7u);
}

TEST(ShowProperties, TemporaryFilesGoWithTheDocument) {
    const auto dir = std::filesystem::temp_directory_path() / "pemora-docfiles";
    std::filesystem::create_directories(dir);
    const auto file = dir / "one.tmp";
    // The unnamed stream closes at the end of this statement, so the file is on disk before the
    // document is created.
    std::ofstream(file) << "x";
    {
        // The inner scope ends the document's life before the check, because its destruction is
        // what removes the listed files.
        CVelmarDoc doc{docmodel::testing::TestContext()};
        doc.temporaryFiles().AddTail(docmodel::KWString(std::u16string_view(file.u16string())));
        // An empty entry in the list must not disturb the removal of the real file.
        doc.temporaryFiles().AddTail(docmodel::KWString());
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    std::filesystem::remove_all(dir);
}

}  // namespace
