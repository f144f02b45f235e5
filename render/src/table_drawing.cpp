/*
 * Paints a table object, either as one flat rectangle in the shadow pass or cell by cell, and
 * draws the textured strips around it. DrawTableObject converts the table's rectangle to device
 * pixels and passes a visible table to DrawTableCells. That runs one pass for fill, text and
 * diagonals and a second for the edge lines, then highlights the selected cells. Cell rectangles
 * are relative to the table, so fills and lines add the table's origin and the caller's offset
 * before converting to pixels. Text goes through a callback held in the shared RenderContext.
 */
#include "render/table_drawing.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "geometry/objectgeometry.h"
#include "geometry/velmardraw.h"
#include "platform/graphics.h"
#include "platform/picture_bitmap.h"
#include "render/gdipluspainter.h"
#include "render/context.h"
#include "render/kbitmap.h"
#include "render/object_drawing.h"

namespace render {

using render::CDC;
using render::KBitmap;
using render::KGdiPlusPainter;
using render::KPainter;
using render::LoadIconImage;
using render::kPainterGdiPlus;

namespace {

using docmodel::FillRecord;
using docmodel::LineRecord;
using docmodel::ObjectRecord;
using geometry::CellRange;
using geometry::TableCell;

constexpr uint32_t kShadowPass = 0x80;
constexpr uint32_t kGreyOutput = 0x20000;
constexpr uint32_t kBlackWhiteOutput = 0x4000000;
constexpr uint32_t kNoHighlight = 0x10000000;
constexpr uint32_t kTextRelayout = 0x80000000;
// Tested against context.options, whereas the bits above belong to context.flags.
constexpr uint16_t kEditorShowsCell = 0x4;

// Adds in 64 bits and clamps, so a rectangle near the 32-bit limits sticks at the limit instead of
// wrapping round to the other side.
RECT Moved(RECT r, int64_t dx, int64_t dy) {
    return {static_cast<int32_t>(std::clamp<int64_t>(r.left + dx, INT32_MIN, INT32_MAX)),
            static_cast<int32_t>(std::clamp<int64_t>(r.top + dy, INT32_MIN, INT32_MAX)),
            static_cast<int32_t>(std::clamp<int64_t>(r.right + dx, INT32_MIN, INT32_MAX)),
            static_cast<int32_t>(std::clamp<int64_t>(r.bottom + dy, INT32_MIN, INT32_MAX))};
}

// A colour the painter can take as it is: a plain RGB entry or an entry of the current palette.
bool PlainColour(const docmodel::ColorRecord& c, const geometry::CVelmarDraw& zoom, COLORREF& out) {
    const auto& e = c.entry;
    if (e.marker == docmodel::kPaletteMarker) {
        const auto palette = zoom.paletteTable();
        // On a FALSE result out is not written, so callers read the colour only after success.
        if (e.paletteIndex >= palette.size()) return false;
        const auto& p = palette[e.paletteIndex].entry;
        out = RGB(p.red, p.green, p.blue);
        return true;
    }
    if (e.kind != 1) return false;
    out = RGB(e.red, e.green, e.blue);
    return true;
}

void FillDeviceRect(KPainter& painter, const geometry::CVelmarDraw& zoom, RECT r, const FillRecord& fill,
                    const TableDrawContext& context) {
    COLORREF colour;
    const auto* solid = std::get_if<docmodel::SolidFill>(&fill.body);
    // The short path needs a solid fill with alpha 0 and a directly usable colour; whatever fails
    // one of these tests goes to FillTableRect. The order matters, as solid is null for the other
    // fill kinds.
    if (solid && solid->alpha == 0 && PlainColour(solid->color, zoom, colour)) {
        painter.PushNullPen();
        painter.PushSolidBrush(colour, 0);
        painter.Rectangle(&r);
        painter.PopBrush();
        painter.PopPen();
        return;
    }
    FillTableRect(painter, r, fill, context);
}

void DrawCellFill(KPainter& painter, const geometry::CVelmarDraw& zoom, const ObjectRecord& table,
                  const TableCell& cell, const TableDrawContext& context, int32_t dx, int32_t dy) {
    if (cell.fill.type() == 0 || (cell.flags & geometry::TC_COVERED)) return;
    RECT r = Moved(cell.rect, int64_t{dx} + table.rect.left, int64_t{dy} + table.rect.top);
    zoom.DocToDeviceRect(r);
    // Without an outline a rectangle stops a pixel short on the right and bottom.
    r.right += 1;
    r.bottom += 1;
    // With the grey bit alone the cell is blanked to white whatever its fill; if the black and
    // white bit is set as well, the cell's own fill is drawn.
    if ((context.flags & kGreyOutput) && !(context.flags & kBlackWhiteOutput)) {
        painter.PushNullPen();
        painter.PushSolidBrush(RGB(255, 255, 255), 0);
        painter.Rectangle(&r);
        painter.PopBrush();
        painter.PopPen();
        return;
    }
    FillDeviceRect(painter, zoom, r, cell.fill, context);
}

void DrawCellText(KPainter& painter, ObjectRecord& table, TableCell& cell, TableDrawContext& context, int32_t dx,
                  int32_t dy) {
    if (!geometry::CellHasText(cell) || (cell.flags & geometry::TC_COVERED)) return;
    ObjectRecord& box = *cell.content;
    // The text box is placed without dx and dy, because the callback receives them separately;
    // adding them here would shift the text twice and store a temporary offset in the document
    // object.
    const RECT r = Moved(cell.rect, table.rect.left, table.rect.top);
    box.frame = r;
    box.rect = r;
    geometry::RecalcObjectFrame(box);
    geometry::RecalcObjectBounds(box);
    // The relayout bit is meant for this one cell, so the flags are saved here and put back after
    // the callback; otherwise the cells that follow would inherit it.
    const uint32_t saved = context.flags;
    if (cell.flags & geometry::TC_TEXT_DIRTY) {
        if (box.textLayout) box.textLayout->word0 |= 0x10;
        context.flags |= kTextRelayout;
        cell.flags &= static_cast<uint16_t>(~geometry::TC_TEXT_DIRTY);
    }
    if (const auto& draw = context.Render().table.drawTextBox) draw(painter, box, context, dx, dy);
    context.flags = saved;
}

void DrawCellLine(KPainter& painter, const geometry::CVelmarDraw& zoom, const ObjectRecord& table,
                  const geometry::CellLine& line, const LineRecord& record, bool draw, const TableDrawContext& context,
                  int32_t dx, int32_t dy) {
    if (!draw || record.style == 0) return;
    POINT pts[2] = {line.from, line.to};
    for (POINT& p : pts)
        p = {static_cast<int32_t>(std::clamp<int64_t>(int64_t{p.x} + dx + table.rect.left, INT32_MIN, INT32_MAX)),
             static_cast<int32_t>(std::clamp<int64_t>(int64_t{p.y} + dy + table.rect.top, INT32_MIN, INT32_MAX))};
    zoom.DocToDevicePoints(pts);
    COLORREF colour;
    // Only style 1 with no decoration at either end can be drawn as a bare two-point polyline.
    const bool plain = record.style == 1 && record.startEnd == 0 && record.endEnd == 0;
    if (plain && PlainColour(record.color, zoom, colour)) {
        // The width is at least one pixel, so a thin line that scales to 0 at a low zoom still
        // shows.
        painter.PushPen(platform::PS_SOLID, std::max(1, zoom.DocToDevice(record.width)), colour, record.cap);
        painter.Polyline(pts, 2);
        painter.PopPen();
        return;
    }
    StrokeTableLine(painter, pts[0], pts[1], record, context);
}

void DrawCellLines(KPainter& painter, const geometry::CVelmarDraw& zoom, const ObjectRecord& table,
                   const TableCell& cell, const TableDrawContext& context, int32_t dx, int32_t dy, bool diagonals) {
    using namespace geometry;
    // The geometry in lines and the style records in cell.lines share the same index, which is why
    // the lambda needs just one number.
    std::array<CellLine, 6> lines{};
    GetCellEdgeLines(lines, cell);
    const uint16_t f = cell.flags;
    auto draw = [&](int i, bool on) { DrawCellLine(painter, zoom, table, lines[static_cast<size_t>(i)], cell.lines[static_cast<size_t>(i)], on, context, dx, dy); };
    if (diagonals) {
        draw(kDiagDownLine, f & TC_DIAG_DOWN);
        draw(kDiagUpLine, f & TC_DIAG_UP);
        return;
    }
    // A cell merged with its left or upper neighbour has no line on that side, even when its own
    // line flag is set. The right and bottom lines depend on their flags alone.
    draw(kLeftLine, !(f & TC_MERGED_LEFT) && (f & TC_LEFT_LINE));
    draw(kTopLine, !(f & TC_MERGED_UP) && (f & TC_TOP_LINE));
    draw(kRightLine, f & TC_RIGHT_LINE);
    draw(kBottomLine, f & TC_BOTTOM_LINE);
}

}  // namespace

RenderContext& TableDrawContext::Render() const {
    // Created on first use, so a caller that supplied no shared context still gets one that lasts
    // across later calls on this object.
    if (!render) render = std::make_shared<RenderContext>();
    return *render;
}

void DrawTableObject(KPainter& painter, const geometry::CVelmarDraw& zoom, ObjectRecord* table,
                     TableDrawContext& context, int32_t dx, int32_t dy) {
    if (!table) return;
    RECT r = Moved(table->rect, dx, dy);
    zoom.DocToDeviceRect(r);
    // The shadow is the table's outer rectangle in a single colour; the cells are not visited.
    if (context.flags & kShadowPass) {
        painter.PushPen(platform::PS_SOLID, 1, context.shadowColour, 0);
        painter.PushSolidBrush(context.shadowColour, 0);
        painter.Rectangle(&r);
        painter.PopBrush();
        painter.PopPen();
        return;
    }
    if (zoom.IsAreaVisible(r)) DrawTableCells(painter, zoom, *table, context, dx, dy);
}

int DrawTableCells(KPainter& painter, const geometry::CVelmarDraw& zoom, ObjectRecord& table,
                   TableDrawContext& context, int32_t dx, int32_t dy) {
    using namespace geometry;
    TableData* t = UsableTable(table);
    if (!t) return 1;
    // Fills, text and diagonals use this span geometry and the edge lines use the other setting.
    // The call after the edge pass brings this one back, since the highlight rectangle is computed
    // from it.
    SetTableSpanGeometry(table, false, true);
    const int32_t edited = GetTableEditedCell(table);
    bool anySelected = false;
    CellRange selected{};
    const geometry::CVelmarDraw* savedZoom = context.zoom;
    // Lent to the context for the cell loop only; the earlier pointer is put back before the edge
    // pass.
    context.zoom = &zoom;
    for (int r = 0; r < t->rows; ++r)
        for (int c = 0; c < t->columns; ++c) {
            TableCell& cell = *CellAt(*t, c, r);
            DrawCellFill(painter, zoom, table, cell, context, dx, dy);
            // Cells are numbered row by row: with 4 columns, row 2 and column 1 is cell 9. The
            // cell being edited is left out when the editor shows its text itself.
            if (!((context.options & kEditorShowsCell) && r * t->columns + c == edited))
                DrawCellText(painter, table, cell, context, dx, dy);
            DrawCellLines(painter, zoom, table, cell, context, dx, dy, true);
            if (cell.flags & TC_SELECTED) {
                // The scan runs row by row, so for a rectangular selection the first hit is its
                // top left cell and the last hit its bottom right one.
                if (!anySelected) selected.firstColumn = c, selected.firstRow = r;
                selected.lastColumn = c, selected.lastRow = r;
                anySelected = true;
            }
        }
    context.zoom = savedZoom;
    SetTableSpanGeometry(table, true, false);
    // Edges wait until the whole fill loop is done, because a neighbour's fill reaches over the
    // shared border and would cover a line drawn earlier.
    for (const TableCell& cell : t->cells) DrawCellLines(painter, zoom, table, cell, context, dx, dy, false);
    SetTableSpanGeometry(table, false, true);
    if (anySelected && !(context.flags & kNoHighlight)) HighlightCellRange(painter, zoom, table, selected, dx, dy);
    return 1;
}

int HighlightCellRange(KPainter& painter, const geometry::CVelmarDraw& zoom, const ObjectRecord& table,
                       const CellRange& range, int32_t dx, int32_t dy) {
    // A range of one cell gets no highlight and returns 0.
    if (range.firstColumn == range.lastColumn && range.firstRow == range.lastRow) return 0;
    XorCellRect(painter, zoom, table, geometry::GetCellRangeRect(table, range), dx, dy);
    return 1;
}

int XorCellRect(KPainter& painter, const geometry::CVelmarDraw& zoom, const ObjectRecord&, RECT rect, int32_t dx,
                int32_t dy) {
    RECT r = Moved(rect, dx, dy);
    zoom.DocToDeviceRect(r);
    // The highlight stays inside the borders: {0, 0, 10, 20} becomes {2, 2, 8, 18}, while a height
    // of 4 or less uses an inset of 1, so {0, 0, 10, 4} becomes {1, 1, 9, 3}.
    const int inset = r.bottom - r.top <= 4 ? 1 : 2;
    r = {r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
    if (r.left >= r.right || r.top >= r.bottom) return 1;
    // Through the device context for every painter: raster operations are the DC's.
    if (CDC* dc = painter.GetHdc()) {
        const platform::Pen pen = dc->SelectPen(platform::Pen::Null());
        const platform::Brush brush = dc->SelectBrush(platform::Brush::Solid(RGB(255, 255, 255)));
        // XOR with white inverts the pixels beneath, so drawing the same rectangle again restores
        // them. The old mode, brush and pen are put back afterwards because the device context is
        // shared with the painter.
        const int rop = dc->SetROP2(platform::R2_XORPEN);
        dc->Rectangle(r.left, r.top, r.right, r.bottom);
        dc->SetROP2(rop);
        dc->SelectBrush(brush);
        dc->SelectPen(pen);
    }
    return 1;
}

int DrawTableHandles(KPainter& painter, const geometry::CVelmarDraw& zoom, const ObjectRecord& table,
                     RenderContext& render) {
    // This test is also what makes the cast to KGdiPlusPainter below valid.
    if (painter.GetPainterKind() != kPainterGdiPlus) return 0;
    // Loaded once and kept; a picture that is not there is looked for again on the next call.
    std::unique_ptr<KBitmap>& strip = render.pictures.tableStrip;
    if (!strip) strip = LoadIconImage("Common/tableline.png", TRUE);
    const platform::Picture* picture = strip ? strip->Image() : nullptr;
    platform::Graphics* g = static_cast<KGdiPlusPainter&>(painter).GetGraphics();
    if (!picture || picture->IsEmpty() || !g) return 1;
    RECT r = geometry::GetObjectRect(table);
    zoom.DocToDeviceRect(r);
    constexpr int kStrip = 8;
    // The bands lie outside the table, and the left and right ones also take in the corners. For
    // {100, 50, 300, 150} the top band is {100, 42, 300, 50} and the left one {92, 42, 100, 158}.
    const RECT strips[] = {{r.left, r.top - kStrip, r.right, r.top},
                           {r.left, r.bottom, r.right, r.bottom + kStrip},
                           {r.left - kStrip, r.top - kStrip, r.left, r.bottom + kStrip},
                           {r.right, r.top - kStrip, r.right + kStrip, r.bottom + kStrip}};
    const platform::GBrush brush = platform::GBrush::Texture(platform::ToBitmap(*picture));
    // Smoothing is switched off so the bands keep hard pixel edges, and the previous setting is
    // restored for later drawing.
    const bool smooth = g->AntiAlias();
    g->SetAntiAlias(false);
    for (const RECT& s : strips)
        g->FillRectangle(brush, platform::RectF{float(s.left), float(s.top), float(RectWidth(s)),
                                                float(RectHeight(s))});
    g->SetAntiAlias(smooth);
    return 1;
}

}  // namespace render
