// Hover over handles and handle drags through the common handler.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "docmodel/bin_cache.h"
#include "editing/tests/fixture.h"
#include "docmodel/kwstring.h"
#include "platform/metafile.h"
#include "editing/tool_states.h"

namespace {

using editing::test::Fixture;

struct HandleFixture : Fixture {
    HandleFixture() {
        editing::ResetToolTracking();
        tools().toolMode = editing::kModeSelect;
    }
    ~HandleFixture() { editing::ResetToolTracking(); }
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
    for (const auto& c : cases) {
        HandleFixture f;
        docmodel::ObjectRecord* box = f.AddBoxPx(100, 100, 80, 40);
        f.layer().SetSelection(&box, 1);
        const POINT corner = f.ToDevice({box->rect.right, box->rect.bottom});
        POINT p{corner.x + c.offset, corner.y + c.offset};
        f.Send(editing::kEvMove, 0, &p);
        EXPECT_EQ(f.layer().trackHandle == editing::kHandleBottomRight, c.hit) << c.offset;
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
    POINT to{right.x + 40, right.y + 10};
    f.Drag(right, to);
    EXPECT_GT(box->rect.right, before.right);
    EXPECT_EQ(box->rect.left, before.left);
    EXPECT_EQ(box->rect.top, before.top);
    EXPECT_EQ(f.layer().trackState, editing::kTrackIdle);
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
    f.Click({600, 600});
    EXPECT_EQ(f.layer().selectionCount(), 0);
}

TEST(CropTool, AnEdgeMoved16384UnitsInwardAtScaleOneCropsNinetySixPixels) {
    HandleFixture f;
    f.tools().toolMode = editing::kModeCrop;
    platform::Bitmap image(960, 480);
    const std::string path = std::string(::testing::TempDir()) + "crop_tool.png";
    ASSERT_TRUE(platform::SavePng(image, path));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    const uint16_t id = f.doc.GetBinCache().AddItem(bytes, 1, 1, KWString(), 0);
    // At its natural size: 960 pixels at 96 per inch, less one unit for the included right edge.
    docmodel::ObjectRecord* picture = f.Add(docmodel::kPicture, {0, 0, 163839, 81919});
    picture->as<docmodel::PictureData>()->itemNumber = id;
    f.layer().SetSelection(&picture, 1);
    f.Send(editing::kEvToolEntered);
    POINT left = f.ToDevice({0, 40960});
    f.Send(editing::kEvMove, 0, &left);
    f.Send(editing::kEvPress, 0, &left);
    ASSERT_EQ(f.layer().trackState, editing::kTrackCrop);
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
