/*
 * Checks the drawing of tables: fills, lines, merged cells, grey and shadow passes, selection,
 * cell text and the handle strips around the frame. Grid builds a table whose cell rectangles are
 * relative to the frame, Surface draws it at 96 dpi onto a 120 x 100 canvas, and Px turns the same
 * relative positions into pixels for probing. Tests change cell flags or fills between building
 * and drawing. What outlives a single draw is held in the shared RenderContext and in the table
 * itself, which drawing may update.
 */
#include <gtest/gtest.h>

#include <memory>

#include "docmodel/object_ops.h"
#include "geometry/velmardraw.h"
#include "platform/services.h"
#include "platform/tests/picture_fixtures.h"
#include "platform/tests/scratch.h"
#include "render/context.h"
#include "render/draw_context.h"
#include "render/gdipluspainter.h"
#include "render/table_drawing.h"
#include "testsupport.h"

using render::DrawTableHandles;
using render::DrawTableObject;
using render::HighlightCellRange;
using render::TableDrawContext;

using render::KGdiPlusPainter;
using render::KPainter;

namespace {

using docmodel::ObjectPtr;
using geometry::CellAt;

// At 100 % and 96 dpi 1024 document units are 6 pixels: cells 24 x 18 pixels, the frame at (12, 12).
constexpr int32_t kUnit = 1024;
constexpr int32_t kCellW = 4 * kUnit, kCellH = 3 * kUnit, kOrigin = 2 * kUnit;

ObjectPtr Grid(int columns, int rows) {
    auto obj = std::make_unique<docmodel::ObjectRecord>();
    // The kind has to be set first, because the table data is fetched and dereferenced right after
    // it without a check.
    obj->setKind(18);
    obj->rect = {kOrigin, kOrigin, kOrigin + columns * kCellW, kOrigin + rows * kCellH};
    auto& t = *obj->as<docmodel::TableData>();
    t.columns = static_cast<int16_t>(columns);
    t.rows = static_cast<int16_t>(rows);
    t.cells.resize(static_cast<size_t>(columns * rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            auto& cell = *CellAt(t, c, r);
            cell.rect = {c * kCellW, r * kCellH, (c + 1) * kCellW, (r + 1) * kCellH};
            for (auto& line : cell.lines) {
                line.style = 1;
                line.color.entry.kind = 1;  // black
            }
            // An inner border belongs to the cell to its right or below it, so it is drawn once.
            // Only the last column and row add their own right and bottom lines to complete the
            // frame.
            cell.flags = geometry::TC_LEFT_LINE | geometry::TC_TOP_LINE;
            if (c == columns - 1) cell.flags |= geometry::TC_RIGHT_LINE;
            if (r == rows - 1) cell.flags |= geometry::TC_BOTTOM_LINE;
        }
    return obj;
}

void Red(geometry::TableCell& cell) {
    docmodel::InitSolidFill(cell.fill, RGB(255, 0, 0), 0);
}

// Device pixel of a cell-relative document point.
POINT Px(int32_t x, int32_t y) {
    // 16384 units make an inch: for x = kCellW this is (2048 + 4096) * 96 / 16384 = 36, the
    // frame's 12 pixels plus one cell of 24.
    return {(kOrigin + x) * 96 / 16384, (kOrigin + y) * 96 / 16384};
}

struct Surface {
    // The canvas comes before the painter, which is built on its device context.
    Canvas canvas{120, 100};
    KPainter painter{&canvas.dc, FALSE};
    geometry::CVelmarDraw zoom;
    std::shared_ptr<render::RenderContext> render = std::make_shared<render::RenderContext>();
    Surface() {
        zoom.SetResolution(96);
        zoom.SetClipRect(0, 0, 120, 100);
    }
    COLORREF At(POINT p) const { return canvas.bmp.GetPixel(p.x, p.y); }
    void Draw(docmodel::ObjectRecord& table, uint32_t flags = 0) {
        TableDrawContext context;
        context.flags = flags;
        context.render = render;
        DrawTableObject(painter, zoom, &table, context, 0, 0);
    }
};

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);

TEST(TableDrawing, FillsUnderLines) {
    auto table = Grid(3, 3);
    Red(*CellAt(*table->as<docmodel::TableData>(), 1, 1));
    Surface s;
    s.Draw(*table);
    EXPECT_EQ(s.At(Px(kCellW + 2 * kUnit, kCellH + kUnit)), kRed);
    EXPECT_EQ(s.At(Px(2 * kUnit, kUnit)), kWhite);
    // The line lies on the left edge of the red cell, so it shows black only if lines are drawn
    // after fills.
    EXPECT_EQ(s.At(Px(kCellW, kCellH + kUnit)), kBlack);      // the inner line over the fill's edge
    EXPECT_EQ(s.At(Px(3 * kCellW, 2 * kCellH)), kBlack);      // the right frame line
    EXPECT_EQ(s.At(Px(2 * kUnit, 3 * kCellH)), kBlack);       // the bottom frame line
}

TEST(TableDrawing, OutsideTheClipAndTheShadowPass) {
    auto table = Grid(2, 2);
    Red(*CellAt(*table->as<docmodel::TableData>(), 0, 0));
    Surface off;
    // The table covers pixels (12, 12) to (60, 48), entirely outside this clip, so no column may
    // hold ink; first is then -1.
    off.zoom.SetClipRect(100, 90, 120, 100);
    off.Draw(*table);
    EXPECT_EQ(off.canvas.InkColumns().first, -1);

    Surface shadow;
    // Flag 0x80 selects the shadow pass, in which the frame becomes one flat grey area.
    shadow.Draw(*table, 0x80);
    const COLORREF grey = RGB(128, 128, 128);
    EXPECT_EQ(shadow.At(Px(kUnit, kUnit)), grey);              // no red fill
    EXPECT_EQ(shadow.At(Px(kCellW, kUnit)), grey);             // no inner line
}

// A cell covered from above still draws its left line, since that is the outer edge of the merged
// cell. A cell covered from the left has its left line inside the span and draws none.
TEST(TableDrawing, CoveredCellsDrawNoFillAndOnlyTheirOwnLines) {
    auto table = Grid(3, 3);
    auto& t = *table->as<docmodel::TableData>();
    CellAt(t, 2, 1)->flags |= geometry::TC_MERGED_UP;  // column 2: rows 0..1 one cell
    Red(*CellAt(t, 2, 1));
    CellAt(t, 1, 2)->flags |= geometry::TC_MERGED_LEFT;  // row 2: columns 0..1 one cell
    // Works from the merge flags, so it has to follow them and come before the drawing.
    geometry::SetTableSpanGeometry(*table, false, true);
    Surface s;
    s.Draw(*table);
    EXPECT_EQ(s.At(Px(2 * kCellW + 2 * kUnit, kCellH + kUnit)), kWhite);  // covered: no fill
    EXPECT_EQ(s.At(Px(2 * kCellW + 2 * kUnit, kCellH)), kWhite);          // no line inside the span
    EXPECT_EQ(s.At(Px(2 * kCellW, kCellH + kUnit)), kBlack);              // covered from above: left line
    EXPECT_EQ(s.At(Px(kCellW, 2 * kCellH + kUnit)), kWhite);              // covered from the left: none
}

TEST(TableDrawing, GreyOutputPaintsBackgroundsWhite) {
    auto table = Grid(1, 1);
    Red(*CellAt(*table->as<docmodel::TableData>(), 0, 0));
    Surface s;
    // On a green base, white proves that the background was painted; on a white canvas a skipped
    // fill would look the same.
    s.canvas.bmp.Fill(0xFF00FF00);  // green underneath
    s.Draw(*table, 0x20000);
    EXPECT_EQ(s.At(Px(kUnit, kUnit)), kWhite);
    Surface bw;
    // Adding 0x4000000 to the grey flag lets the fill keep its red.
    bw.Draw(*table, 0x20000 | 0x4000000);
    EXPECT_EQ(bw.At(Px(kUnit, kUnit)), kRed);
}

TEST(TableDrawing, FillStepsDrawInThePassTheTableIsDrawnIn) {
    // A translucent cell fill is no plain colour: the fill step of the pass paints it, grey in a grey
    // pass; without a pass it is drawn in colour.
    for (const bool greyPass : {false, true}) {
        Surface s;
        auto table = Grid(1, 1);
        docmodel::InitSolidFill(CellAt(*table->as<docmodel::TableData>(), 0, 0)->fill, kRed, 128);
        render::DrawContext pass;
        pass.draw = &s.zoom;
        pass.flags = render::kDrawNonColour | render::kDrawGreyscale;
        TableDrawContext context;
        // The context holds only a pointer, so pass has to live until DrawTableObject returns.
        context.pass = greyPass ? &pass : nullptr;
        DrawTableObject(s.painter, s.zoom, table.get(), context, 0, 0);
        const COLORREF c = s.At(Px(kCellW / 2, kCellH / 2));
        // Red at transparency 128 over white is pink, with red above green. The grey pass has to
        // give equal channels, but not white, which would mean that the fill was skipped.
        EXPECT_NE(c, kWhite) << greyPass;
        if (greyPass) {
            EXPECT_EQ(GetRValue(c), GetGValue(c));
            EXPECT_EQ(GetGValue(c), GetBValue(c));
        } else {
            EXPECT_GT(GetRValue(c), GetGValue(c));
        }
    }
}

TEST(TableDrawing, SelectionHighlightIsInvertedInsideAndOnlyForBlocks) {
    auto table = Grid(3, 3);
    auto& t = *table->as<docmodel::TableData>();
    // Two diagonal cells are flagged, and the highlight covers the block from the first to the
    // last of them, so column 2 stays outside.
    for (auto [c, r] : {std::pair{0, 0}, {1, 1}}) CellAt(t, c, r)->flags |= geometry::TC_SELECTED;
    Surface s;
    s.Draw(*table);
    const POINT corner = Px(0, 0);
    EXPECT_EQ(s.At({corner.x + 1, corner.y + 1}), kWhite);  // inside the 2-pixel inset
    EXPECT_EQ(s.At({corner.x + 2, corner.y + 2}), kBlack);  // inverted
    EXPECT_EQ(s.At(Px(2 * kCellW + kUnit, kUnit)), kWhite);  // outside the block
    Surface suppressed;
    suppressed.Draw(*table, 0x10000000);
    EXPECT_EQ(suppressed.At({corner.x + 2, corner.y + 2}), kWhite);

    Surface one;
    // A range of one cell is refused with 0. For a block the pixels are inverted, so the second
    // identical call restores the first one's change and leaves no ink.
    EXPECT_EQ(HighlightCellRange(one.painter, one.zoom, *table, {1, 1, 1, 1}, 0, 0), 0);
    EXPECT_EQ(HighlightCellRange(one.painter, one.zoom, *table, {0, 0, 1, 1}, 0, 0), 1);
    EXPECT_EQ(HighlightCellRange(one.painter, one.zoom, *table, {0, 0, 1, 1}, 0, 0), 1);
    EXPECT_EQ(one.canvas.InkColumns().first, -1);  // twice is none
}

TEST(TableDrawing, DirtyTextIsLaidOutOnce) {
    auto table = Grid(2, 1);
    auto& cell = *CellAt(*table->as<docmodel::TableData>(), 1, 0);
    cell.content = std::make_unique<docmodel::ObjectRecord>();
    cell.content->setKind(15);
    cell.flags |= geometry::TC_TEXT_DIRTY;
    int relayouts = 0;
    Surface s;
    s.render->table.drawTextBox = [&](KPainter&, docmodel::ObjectRecord&, TableDrawContext& context, int32_t, int32_t) {
        // The top bit tells the text callback to lay out anew. It is set on the first draw only,
        // because that draw clears TC_TEXT_DIRTY in the cell.
        relayouts += (context.flags & 0x80000000u) ? 1 : 0;
    };
    s.Draw(*table);
    s.Draw(*table);
    EXPECT_EQ(relayouts, 1);
    EXPECT_EQ(cell.flags & geometry::TC_TEXT_DIRTY, 0);
    // The text object gets absolute document coordinates: the cell's relative rectangle moved by
    // the frame's origin.
    EXPECT_EQ(cell.content->rect, (RECT{kOrigin + kCellW, kOrigin, kOrigin + 2 * kCellW, kOrigin + kCellH}));
}

TEST(TableDrawing, HandleStripsNeedTheGdiPlusPainterAndTheirPicture) {
    ScratchFolder dir;
    platform::ScopedServices services;
    services.ProgramFolder(dir.path());
    auto table = Grid(2, 2);  // frame (12, 12)-(60, 48) in pixels
    Surface s;
    EXPECT_EQ(DrawTableHandles(s.painter, s.zoom, *table, *s.render), 0);

    Canvas canvas(120, 100);
    KGdiPlusPainter plus(&canvas.bmp);
    // No strip picture: nothing is drawn.
    EXPECT_EQ(DrawTableHandles(plus, s.zoom, *table, *s.render), 1);
    EXPECT_EQ(canvas.InkColumns().first, -1);

    // Once the picture is there the next call draws the four strips with it, outside the frame.
    const auto png = fixtures::Png(2, 2, std::vector<uint32_t>(4, 0xFF0000FF), false);
    dir.Write("Icons/kr/Common/tableline.png", std::string(png.begin(), png.end()));
    // The same RenderContext is used again, so the earlier failed lookup must not be remembered as
    // final.
    EXPECT_EQ(DrawTableHandles(plus, s.zoom, *table, *s.render), 1);
    // The strips are probed 4 pixels outside the frame: 12 - 4 = 8, 48 + 4 = 52 and 60 + 4 = 64.
    // Row 2, 10 pixels above the frame, is already beyond the top strip.
    EXPECT_EQ(canvas.bmp.GetPixel(30, 8), RGB(0, 0, 255));   // top
    EXPECT_EQ(canvas.bmp.GetPixel(30, 52), RGB(0, 0, 255));  // bottom
    EXPECT_EQ(canvas.bmp.GetPixel(8, 30), RGB(0, 0, 255));   // left
    EXPECT_EQ(canvas.bmp.GetPixel(64, 30), RGB(0, 0, 255));  // right
    EXPECT_EQ(canvas.bmp.GetPixel(30, 30), RGB(255, 255, 255));
    EXPECT_EQ(canvas.bmp.GetPixel(30, 2), RGB(255, 255, 255));
}

}  // namespace
