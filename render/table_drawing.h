#pragma once
// Drawing of table objects (kind 18) on a painter: cell backgrounds, cell texts, diagonals, the grid
// lines over them and the highlight of selected cells; and the resize strips of a table under edit.
#include <cstdint>
#include <functional>
#include <memory>

#include "docmodel/fwd.h"
#include "geometry/fwd.h"
#include "geometry/table.h"
#include "render/painter.h"

namespace docmodel {
class WStringPairList;
struct ColourScheme;
}
namespace geometry {
class CVelmarDraw;
}

namespace render {

struct DrawContext;
struct RenderContext;

// What the table drawing reads of the draw context.
struct TableDrawContext {
    uint32_t flags = 0;     // 0x80 shadow pass; 0x20000 grey, 0x4000000 black-and-white output;
                            // 0x10000000 no highlight; 0x80000000 set while a cell's text is drawn
    uint16_t options = 0;   // 0x4: an in-place editor shows the edited cell
    COLORREF shadowColour = RGB(128, 128, 128);
    uint8_t textOption = 0;  // the table's text option byte, handed to the text drawing
    const geometry::CVelmarDraw* zoom = nullptr;  // the drawing's mapping, set while cells are drawn
    const docmodel::WStringPairList* pageFields = nullptr;  // the fields of the page drawn; null: the document's
    const docmodel::ColourScheme* scheme = nullptr;  // the scheme its texts' marked colours follow; null: none
    // The pass the table is drawn in, for its fill and line steps; null: colour output at 100 %, no clip.
    DrawContext* pass = nullptr;
    // The drawing's shared implementations (its cell-text drawing); null until asked, then a bare one
    // of the context's own.
    mutable std::shared_ptr<RenderContext> render;
    RenderContext& Render() const;
};

// The cells' text boxes, drawn by the rich-text engine above; unset, a cell's text is not drawn.
struct TableDrawSeams {
    std::function<void(render::KPainter&, docmodel::ObjectRecord& textBox, TableDrawContext& context, int32_t dx,
                       int32_t dy)>
        drawTextBox;
};

// (dx, dy) moves the whole table, in document units.
void DrawTableObject(render::KPainter& painter, const geometry::CVelmarDraw& zoom, docmodel::ObjectRecord* table,
                     TableDrawContext& context, int32_t dx, int32_t dy);
int DrawTableCells(render::KPainter& painter, const geometry::CVelmarDraw& zoom, docmodel::ObjectRecord& table,
                   TableDrawContext& context, int32_t dx, int32_t dy);
// 0 for a single cell; else inverts the inside of the range (drawn twice, it is gone).
int HighlightCellRange(render::KPainter& painter, const geometry::CVelmarDraw& zoom, const docmodel::ObjectRecord& table,
                       const geometry::CellRange& range, int32_t dx, int32_t dy);
// Inverts the inside of a cell-aligned document rectangle.
int XorCellRect(render::KPainter& painter, const geometry::CVelmarDraw& zoom, const docmodel::ObjectRecord& table, RECT rect,
                int32_t dx, int32_t dy);
// The resize strips around a table under edit: only the GDI+ painter draws them, with the strip picture
// the program ships, kept in `render`; without the picture nothing is drawn (and the next call looks
// again).
int DrawTableHandles(render::KPainter& painter, const geometry::CVelmarDraw& zoom, const docmodel::ObjectRecord& table,
                     RenderContext& render);

}  // namespace render
