#include "composition/root.h"

#include <gtest/gtest.h>

#include "docmodel/doc_hooks.h"
#include "docmodel/native_reader.h"
#include "docmodel/records.h"
#include "platform/services.h"

namespace {

TEST(EngineRoot, BindsEverySeamWhoseImplementationExists) {
    composition::EngineRoot root({.screenDpi = 96});
    const auto seams = composition::SeamReport();
    EXPECT_FALSE(seams.empty());
    for (const auto& seam : seams) EXPECT_TRUE(seam.bound) << seam.name;
}

TEST(EngineRoot, DocumentServicesComeFromTheLibrariesAndGoWithTheRoot) {
    platform::FakeClock clock(
        *platform::CalendarToFileTime({.year = 2024, .month = 3, .day = 7, .hour = 12}));
    platform::ScopedServices services;
    services.Time(clock);
    {
        composition::EngineRoot root({.screenDpi = 96});
        auto& hooks = docmodel::Hooks();
        int32_t w = 0, h = 0;
        ASSERT_TRUE(hooks.paperSize(9, 1, w, h));  // A4, turned
        EXPECT_EQ(w, 191577);
        EXPECT_EQ(h, 135458);
        EXPECT_EQ(docmodel::TodayString(), u"2024-3-7");

        docmodel::ObjectRecord rect;
        rect.setKind(2);
        rect.rect = rect.frame = {0, 0, 100, 100};
        ASSERT_TRUE(hooks.moveResizeObject);
        hooks.moveResizeObject(rect, {10, 20, 110, 220});
        EXPECT_EQ(rect.rect, (RECT{10, 20, 210, 320}));
        EXPECT_EQ(rect.frame, rect.rect);
    }
    int32_t w = 0, h = 0;
    EXPECT_FALSE(docmodel::Hooks().paperSize(9, 1, w, h));
    EXPECT_FALSE(docmodel::Hooks().moveResizeObject);
    EXPECT_FALSE(docmodel::NativeHooks().recomputeGeometry);
}

}  // namespace
