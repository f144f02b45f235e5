#include <gtest/gtest.h>

#include "base/karchive.h"
#include "base/kfile.h"
#include "composition/root.h"
#include "docmodel/native_reader.h"
#include "docmodel/tests/support/native_composer.h"
#include "platform/bitmap.h"
#include "platform/tests/support/metafile_writer.h"
#include "render/page_drawing.h"

using base::KArchive;
using base::KMemoryFile;

namespace {

constexpr int32_t kInch = 16384;  // 96 pixels on a 960-pixel-wide drawing of the 10-inch page

void SetRect(native_test::ObjectChunk& o, size_t offset, RECT r) {
    const int32_t v[4] = {r.left, r.top, r.right, r.bottom};
    for (size_t i = 0; i < 4; ++i) o.Set32(offset + 4 * i, static_cast<uint32_t>(v[i]));
}

// A colour record at `offset`: plain RGB.
void SetColour(native_test::ObjectChunk& o, size_t offset, uint8_t r, uint8_t g, uint8_t b) {
    o.Set16(offset, static_cast<uint16_t>(r | (g << 8)));
    o.Set16(offset + 2, b);
    o.Set16(offset + 4, 1);
}

// A red rectangle at (1, 1) inch, a 2 x 1 table at (4, 1) whose cells carry gradient fills, and a
// metafile picture at (7, 1) that paints itself green.
std::vector<uint8_t> ComposedFile() {
    const RECT box{kInch, kInch, 2 * kInch, 2 * kInch};
    auto rect = native_test::Shape(2, box);
    SetRect(rect, 6, box);
    SetRect(rect, 64, box);
    rect.Set16(112, 1);  // solid fill
    SetColour(rect, 114, 255, 0, 0);

    const RECT grid{4 * kInch, kInch, 6 * kInch, 2 * kInch};
    auto table = native_test::Table(grid, 2, 1, false);
    SetRect(table, 6, grid);
    SetRect(table, 64, grid);
    for (uint32_t i = 0; i < 2; ++i) {
        const size_t cell = 240 + 288 * i;
        SetRect(table, cell, {static_cast<int32_t>(i) * kInch, 0, static_cast<int32_t>(i + 1) * kInch, kInch});
        table.Set16(cell + 16, 3);  // gradient fill
        SetColour(table, cell + 18, 255, 0, 0);
        SetColour(table, cell + 32, 0, 0, 255);
    }
    const RECT pictureBox{7 * kInch, kInch, 8 * kInch, 2 * kInch};
    auto picture = native_test::Picture(pictureBox, 3);
    SetRect(picture, 6, pictureBox);
    SetRect(picture, 64, pictureBox);
    picture.Set16(80, 21);  // a metafile picture
    picture.Set16(82, 1);
    mftest::EmfWriter emf(10, 10);
    emf.Rec(39, {1, 0, int32_t(RGB(0, 160, 0)), 0});  // a green brush
    emf.Rec(37, {1});
    emf.Rec(43, {0, 0, 10, 10});

    native_test::FileComposer f;
    native_test::ComposedPage page;
    page.objects = {rect, table, picture};
    f.slides = {page, page};
    f.items = {{21, 3, emf.Finish()}};
    return f.Build();
}

TEST(PageRender, AComposedFileDrawsItsShapesTableFillsAndPicturesThroughTheRoot) {
    composition::Engine root({.screenDpi = 96});
    docmodel::CVelmarDoc doc(root.Docs());
    docmodel::NativeFileExtras extras;
    const auto bytes = ComposedFile();
    KMemoryFile file(bytes);
    KArchive archive(file, KArchive::load);
    ASSERT_EQ(docmodel::ReadNativeFile(doc, extras, archive, 0, nullptr), 0);
    auto bmp = render::RenderSlideToBitmap(doc, 1, 960, 0, root.Render());
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->Width(), 960);
    EXPECT_EQ(bmp->Height(), 672);
    EXPECT_EQ(bmp->GetPixel(144, 144), RGB(255, 0, 0));
    EXPECT_EQ(bmp->GetPixel(20, 20), RGB(255, 255, 255));
    // The gradient cells are painted by the fill step the root binds.
    const COLORREF cell = bmp->GetPixel(4 * 96 + 48, 144);
    EXPECT_NE(cell, RGB(255, 255, 255));
    EXPECT_NE(cell, RGB(0, 0, 0));
    EXPECT_EQ(bmp->GetPixel(7 * 96 + 48, 144), RGB(0, 160, 0));
    EXPECT_EQ(render::RenderSlideToBitmap(doc, 2, 960, 0, root.Render()), nullptr);  // no such slide
}

}  // namespace
