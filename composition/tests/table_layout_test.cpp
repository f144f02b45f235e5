#include <gtest/gtest.h>

#include "base/karchive.h"
#include "base/kfile.h"
#include "composition/root.h"
#include "docmodel/native_reader.h"
#include "docmodel/tests/support/native_composer.h"
#include "geometry/objectgeometry.h"

using base::KArchive;
using base::KMemoryFile;

namespace {

using docmodel::TableData;

// A stored 2 x 1 table whose cells (3000 x 2000 each) stick out of its 1000 x 1000 frame, with a
// text box in each cell.
std::vector<uint8_t> TableFile(const std::string& cellText = "cell") {
    constexpr RECT frame{16384, 16384, 17384, 17384};
    auto t = native_test::Table(frame, 2, 1, true, cellText);
    for (size_t off = 0; off < 16; off += 4) t.Set32(64 + off, static_cast<uint32_t>((&frame.left)[off / 4]));
    const uint32_t cells = 240;  // the cell array follows the record
    for (uint32_t i = 0; i < 2; ++i) {
        t.Set32(cells + 288 * i + 0, 3000 * i);
        t.Set32(cells + 288 * i + 4, 0);
        t.Set32(cells + 288 * i + 8, 3000 * (i + 1));
        t.Set32(cells + 288 * i + 12, 2000);
    }
    native_test::FileComposer f;
    native_test::ComposedPage page;
    page.objects = {t};
    f.slides = {page};
    return f.Build();
}

TEST(TableLayout, CellTextsSitOnTheirCellsAfterReading) {
    composition::Engine root({.screenDpi = 96});
    docmodel::CVelmarDoc doc(root.Docs());
    docmodel::NativeFileExtras extras;
    const auto bytes = TableFile("");  // empty texts: the cells keep their stored heights
    KMemoryFile file(bytes);
    KArchive archive(file, KArchive::load);
    ASSERT_EQ(docmodel::ReadNativeFile(doc, extras, archive, 0, nullptr), 0);
    auto& table = *doc.slides().at(0)->objects.at(0);
    const auto& t = *table.as<TableData>();
    ASSERT_EQ(t.cells.size(), 2u);
    EXPECT_EQ(t.cells[1].content->rect, (RECT{16384 + 3000, 16384, 16384 + 6000, 16384 + 2000}));
    EXPECT_EQ(table.rect.right, 16384 + 6000);  // the frame grew to the grid
    EXPECT_EQ(table.rect.bottom, 16384 + 2000);
    EXPECT_EQ(table.frame, table.rect);
}

// A 1 x 2 table of rows too low for their four-line lists: each row grows to its list, the second
// moves down below the first, and the frame follows.
TEST(TableLayout, RowsGrowToTheTextsOfTheirCells) {
    composition::Engine root({.screenDpi = 96});
    constexpr RECT frame{16384, 16384, 16384 * 3, 17384};
    auto t = native_test::Table(frame, 1, 2, true, "one\ntwo\nthree\nfour");
    const uint32_t cells = 240;
    for (uint32_t i = 0; i < 2; ++i) {
        t.Set32(cells + 288 * i + 0, 0);
        t.Set32(cells + 288 * i + 4, 500 * i);
        t.Set32(cells + 288 * i + 8, 16384 * 2);
        t.Set32(cells + 288 * i + 12, 500 * (i + 1));
    }
    native_test::FileComposer f;
    native_test::ComposedPage page;
    page.objects = {t};
    f.slides = {page};
    const auto bytes = f.Build();
    docmodel::CVelmarDoc doc(root.Docs());
    docmodel::NativeFileExtras extras;
    KMemoryFile file(bytes);
    KArchive archive(file, KArchive::load);
    ASSERT_EQ(docmodel::ReadNativeFile(doc, extras, archive, 0, nullptr), 0);
    auto& table = *doc.slides().at(0)->objects.at(0);
    const auto& cellsRead = table.as<TableData>()->cells;
    ASSERT_EQ(cellsRead.size(), 2u);
    const RECT first = cellsRead[0].rect, second = cellsRead[1].rect;
    // Four lines of a two-inch wide cell: far more than 500 units (3 pixels), less than a line a word
    // wrapped letter by letter would need.
    EXPECT_GT(first.bottom - first.top, 4 * 2000);
    EXPECT_LT(first.bottom - first.top, 4 * 6000);
    EXPECT_EQ(second.top, first.bottom);
    EXPECT_EQ(second.bottom - second.top, first.bottom - first.top);
    EXPECT_EQ(table.rect.bottom - table.rect.top, second.bottom - first.top);
}

}  // namespace
