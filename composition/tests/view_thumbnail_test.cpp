// File thumbnails through the whole engine: a composed native file read and drawn, routed by its
// extension, and null when it cannot be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/karchive.h"
#include "base/kfile.h"
#include "composition/root.h"
#include "docmodel/native_reader.h"
#include "platform/page_window.h"
#include "docmodel/tests/support/native_composer.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "render/kbitmap.h"
#include "render/velmar_view.h"

namespace {

// A 10 x 7.5 inch slide with a red square from one inch to two.
std::vector<uint8_t> RedSquareFile() {
    native_test::FileComposer f;
    native_test::ComposedPage page;
    page.width = 163840;
    page.height = 122880;
    native_test::ObjectChunk rect(2, {16384, 16384, 32768, 32768});
    rect.Set16(112, 1);             // solid fill
    rect.Set16(114, 0xFF);          // red 255, green 0
    rect.Set16(116, 0);             // blue 0
    rect.Set16(118, 1);             // plain colour
    page.objects.push_back(rect);
    f.slides = {page};
    return f.Build();
}

COLORREF PixelOf(const KBitmap& b, int x, int y) {
    const uint32_t argb = b.Image()->Pixel(x, y);
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

TEST(FileThumbnail, NativeFilesAreDrawnAndPowerPointNamesGoToTheImport) {
    composition::EngineRoot root({.screenDpi = 96});
    platform::RecordingMessageSink messages;
    platform::ScopedServices scope;
    scope.Messages(messages);
    const auto folder = std::filesystem::temp_directory_path() / "pemora-thumbnail-test";
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> bytes = RedSquareFile();
    struct Case {
        const char* name;
        bool drawn;  // read natively: the square shows
    };
    for (const Case& c : {Case{"deck.pmx", true}, Case{"deck.PPT", false}, Case{"deck.pps", false},
                          Case{"deck.Pot", false}, Case{"deck.ppt.bak", true}}) {
        SCOPED_TRACE(c.name);
        const auto path = folder / c.name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        auto thumb = render::RenderFileThumbnail(path.u16string(), 160, 120, 0, 1);
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(thumb->GetSize().cx, 160);
        EXPECT_EQ(thumb->GetSize().cy, 120);
        // 16 pixels an inch.
        EXPECT_EQ(PixelOf(*thumb, 24, 24), c.drawn ? RGB(255, 0, 0) : RGB(255, 255, 255));
        EXPECT_EQ(PixelOf(*thumb, 60, 60), RGB(255, 255, 255));
    }
    EXPECT_EQ(render::RenderFileThumbnail((folder / "missing.pmx").u16string(), 160, 120, 0, 1), nullptr);
    std::filesystem::remove_all(folder);
}

TEST(PageWindow, PaintsAComposedPresentationAtFitZoomWithFrameAndShadow) {
    composition::EngineRoot root({.screenDpi = 96});
    KMemoryFile file(RedSquareFile());
    KArchive archive(file, KArchive::load);
    docmodel::CVelmarDoc doc;
    docmodel::NativeFileExtras extras;
    ASSERT_EQ(docmodel::ReadNativeFile(doc, extras, archive, 0), 0);
    doc.view().dpi = 96;
    auto window = platform::PageWindow::Create(520, 430);
    render::CVelmarView view(true);
    view.SetDocument(&doc);
    render::KPageWindowHost host(view, *window);
    EXPECT_EQ(doc.view().zoomPercent, 50);  // 480 x 360 pixels fit 480 x 390
    window->Update();
    RECT page{0, 0, 163840, 122880};
    view.DocToDeviceRect(page);
    EXPECT_EQ(page.right - page.left, 480);
    const platform::Bitmap& px = window->Backing();
    EXPECT_EQ(px.GetPixel(page.left + 72, page.top + 72), RGB(255, 0, 0));
    EXPECT_EQ(px.GetPixel(page.left - 1, page.top + 200), RGB(0, 0, 0));
    EXPECT_EQ(px.GetPixel(page.right + 3, page.top + 200), RGB(0, 0, 0)) << "shadow";
    EXPECT_EQ(px.GetPixel(page.left + 200, page.bottom + 3), RGB(0, 0, 0)) << "shadow";
    EXPECT_EQ(px.GetPixel(page.left + 200, page.top + 200), RGB(255, 255, 255));
}

TEST(FileThumbnail, CatalogueThumbnailsWaitForDesignTemplates) {
    EXPECT_EQ(render::RenderCatalogueThumbnail(0, 160, 120, 0, 1), nullptr);
}

}  // namespace
